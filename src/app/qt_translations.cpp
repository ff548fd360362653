// SPDX-License-Identifier: MIT
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pellora::app {
namespace {

QTranslator* install(QCoreApplication& application, const QLocale& locale, const QString& name,
                     const QString& folder) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace

QTranslator* installQtTranslations(QCoreApplication& application, const QLocale& locale) {
    return install(application, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QTranslator* installAppTranslations(QCoreApplication& application, const QLocale& locale) {
    return install(application, locale, QStringLiteral("pellora"), QString::fromLatin1(kAppTranslationsFolder));
}

}  // namespace pellora::app
