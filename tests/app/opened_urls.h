// SPDX-License-Identifier: MIT
// Takes the URLs that QDesktopServices would hand to the desktop, for a test to read:
// QDesktopServices::setUrlHandler(scheme, &opened, "open").
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class OpenedUrls final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};
