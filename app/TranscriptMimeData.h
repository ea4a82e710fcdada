#pragma once

#include "window/TranscriptStore.h"

#include <QMimeData>

namespace app {

// The transcript on the clipboard as UTF-8 plain text. Copy costs a reference per block of the
// store; the text is put together only when a program asks for it, and again for every request,
// so nothing stays in memory between pastes.
class TTranscriptMimeData : public QMimeData {
    Q_OBJECT

public:
    explicit TTranscriptMimeData(window::TranscriptSnapshot transcript);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    window::TranscriptSnapshot Transcript;
};

} // namespace app
