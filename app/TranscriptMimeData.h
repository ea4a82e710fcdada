#pragma once

#include "console/TranscriptStore.h"

#include <QMimeData>

#include <cstddef>
#include <functional>

namespace app {

// The transcript on the clipboard as UTF-8 plain text. Copy costs a reference per block of the
// store; the text is put together only when a program asks for it, and again for every request,
// so nothing stays in memory between pastes.
class TTranscriptMimeData : public QMimeData {
    Q_OBJECT

public:
    // withoutMemory is told the bytes of a request that could not get the memory for its text;
    // that request gets nothing, and the program goes on.
    TTranscriptMimeData(console::TranscriptSnapshot transcript, std::function<void(std::size_t bytes)> withoutMemory);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    console::TranscriptSnapshot Transcript;
    std::function<void(std::size_t bytes)> WithoutMemory;
};

} // namespace app
