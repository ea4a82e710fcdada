#include "app/TranscriptMimeData.h"

#include <cstring>
#include <new>

namespace app {

namespace {

const QStringList TextFormats = {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};

} // namespace

TTranscriptMimeData::TTranscriptMimeData(
    console::TranscriptSnapshot transcript, std::function<void(std::size_t bytes)> withoutMemory)
    : Transcript(std::move(transcript)), WithoutMemory(std::move(withoutMemory))
{
}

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
    // Asked for from the toolkit's event handling, where an exception must not go.
    try {
        QByteArray text(static_cast<qsizetype>(Transcript.size()), Qt::Uninitialized);
        char* out = text.data();
        Transcript.forEachPiece([&](std::string_view piece) {
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        });
        return text;
    } catch (const std::bad_alloc&) {
        WithoutMemory(Transcript.size());
        return {};
    }
}

} // namespace app
