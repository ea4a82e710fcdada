#pragma once
// The program's authorship, as UTF-8: the About box shows the notice, and the Windows program's
// version resource states both. Plain preprocessor text, so that the resource compiler reads it too.
#define VELMOR_COMPANY_NAME "The VelmorWrapper developers"
#define VELMOR_COPYRIGHT_TEXT "VelmorWrapper, copyright \xC2\xA9 2026 the VelmorWrapper developers."
