; The per-user installer of VelmorWrapper for one architecture, made by scripts/windows-package.sh:
;   makensis -DVERSION=1.0 -DFILE_VERSION=1.0.0.0 -DARCH=win64|win32 -DPUBLISHER=<name>
;     -DCOPYRIGHT=<notice> -DSTAGED=<files> -DOUTFILE=<exe>
; It installs for the current user alone, into %LOCALAPPDATA%\Programs\VelmorWrapper, and never
; asks for administrator rights: the folder stays the user's own, so the settings file beside the
; program can always be written. Installing over an earlier version replaces the program's files
; and leaves the settings file and the logs as they are; so does uninstalling, unless the operator
; ticks "Settings and logs". /S installs or uninstalls silently.
Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT VelmorWrapper
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the earlier version was installed.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" InstallLocation
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show
; Removing needs no space.
SpaceTexts none

VIProductVersion ${FILE_VERSION}
VIFileVersion ${FILE_VERSION}
VIAddVersionKey /LANG=1033 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "${COPYRIGHT}"

Page directory
Page instfiles

PageEx un.components
  ComponentText "${PRODUCT} is removed from this computer. Your settings file (VelmorWrapper.ini) and the server logs stay for a later installation unless you tick Settings and logs." \
    "" "Remove:"
PageExEnd
UninstPage instfiles

Function .onInit
!if ${ARCH} == win64
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "This is the 64-bit ${PRODUCT}, and this Windows is 32-bit.$\r$\n$\r$\nPlease use the 32-bit installer, ${PRODUCT}-${VERSION}-win32-setup.exe." /SD IDOK
    Abort
  ${EndIf}
!endif
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "${STAGED}/VelmorWrapper.exe"
  File "${STAGED}/velmor_demo_server.exe"
  File "${STAGED}/README.txt"
  File "${STAGED}/License.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ; The shortcut starts the program in its own folder, the output path set above.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\VelmorWrapper.exe" "" "$INSTDIR\VelmorWrapper.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\VelmorWrapper.exe,0"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
  ; In KiB, as Apps & features shows it. The settings and logs count too.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Section "un.${PRODUCT} (the program)"
  SectionIn RO
  Delete "$INSTDIR\VelmorWrapper.exe"
  Delete "$INSTDIR\velmor_demo_server.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\License.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Settings and logs"
  Delete "$INSTDIR\VelmorWrapper.ini"
  RMDir /r "$INSTDIR\logs"
SectionEnd

; Last: the folder goes only once it is empty, so kept settings keep it.
Section "-un.Folder"
  RMDir "$INSTDIR"
SectionEnd
