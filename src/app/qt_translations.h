// SPDX-License-Identifier: MIT
// The translations of the app's texts: Qt's own (the buttons and labels of its dialogs),
// from where this Qt keeps them, and pellora's, built into the program from translations/.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace pellora::app {

// Where pellora's translations lie among the program's resources.
inline constexpr const char* kAppTranslationsFolder = ":/i18n";

// Installs qtbase's translation for `locale` in `application`, which owns it; nothing when
// there is none for that language.
QTranslator* installQtTranslations(QCoreApplication& application, const QLocale& locale);

// Installs pellora's own translation for `locale` in the same way (after Qt's, so that
// where both have a text, pellora's wins). English, the source language, has none.
QTranslator* installAppTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace pellora::app
