#pragma once
// Takes the web addresses the program hands to the desktop, in place of a
// browser: the desktop's handler of "https" is a text browser that is never
// shown, whose source slot receives each address.
#include <QDesktopServices>
#include <QList>
#include <QTextBrowser>
#include <QUrl>

class Navegador {
public:
    Navegador()
    {
        QObject::connect(&visor_, &QTextBrowser::sourceChanged, [this](const QUrl &u) { abiertas << u; });
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &visor_, "setSource");
    }
    ~Navegador() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> abiertas;

private:
    QTextBrowser visor_;
};
