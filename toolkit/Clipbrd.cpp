#include "toolkit/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

std::string TClipboard::AsText() const
{
    return QGuiApplication::clipboard()->text().toStdString();
}

void TClipboard::SetAsText(const std::string& Value)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8(Value.data(), static_cast<qsizetype>(Value.size())));
}

bool TClipboard::HasText() const
{
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    return Data != nullptr && Data->hasText();
}

TClipboard* Clipboard()
{
    static TClipboard Instance;
    return &Instance;
}
