// SPDX-License-Identifier: MIT
// Qt's own translations (the buttons and labels of its dialogs) for a language, from
// where this Qt keeps them.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace pellora::app {

// Installs qtbase's translation for `locale` in `application`, which owns it; nothing when
// there is none for that language.
QTranslator* installQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace pellora::app
