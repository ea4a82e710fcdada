#include "app/TranscriptMimeData.h"

#include <cstring>

namespace app {

namespace {

const QStringList TextFormats = {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};

} // namespace

TTranscriptMimeData::TTranscriptMimeData(window::TranscriptSnapshot transcript) : Transcript(std::move(transcript)) {}

QStringList TTranscriptMimeData::formats() const
{
    return TextFormats;
}

bool TTranscriptMimeData::hasFormat(const QString& mimeType) const
{
    return TextFormats.contains(mimeType);
}

// Always the UTF-8 bytes: Qt turns them into a QString itself when a reader in this program asks for one.
QVariant TTranscriptMimeData::retrieveData(const QString& mimeType, QMetaType) const
{
    if (!hasFormat(mimeType))
        return {};
    QByteArray text(static_cast<qsizetype>(Transcript.size()), Qt::Uninitialized);
    char* out = text.data();
    Transcript.forEachPiece([&](std::string_view piece) {
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    });
    return text;
}

} // namespace app
