// SPDX-License-Identifier: MIT
// The app in German: its own texts come from the translation built into it, Qt's from
// Qt's, and every text of translations/pellora_de.ts has its German.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "app/alerts.h"
#include "app/main_window.h"
#include "app/qt_translations.h"
#include "formats/export_styles.h"
#include "ui/drop_view.h"
#include "ui/status_area.h"

using pellora::app::MainWindow;

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowSpeaksGerman_data();
    void windowSpeaksGerman();
    void alertsSpeakGerman();
    void everyStyleOfTheTableIsTranslated();
    void everyTextHasItsGerman();

private:
    QTranslator* qt_ = nullptr;
    QTranslator* app_ = nullptr;
};

void TranslationTest::initTestCase() {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    qt_ = pellora::app::installQtTranslations(*qApp, german);
    app_ = pellora::app::installAppTranslations(*qApp, german);
    QVERIFY2(app_, "no pellora_de.qm among the program's resources");
}

void TranslationTest::cleanupTestCase() {
    for (QTranslator* translator : {qt_, app_}) {
        if (translator) QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(QLocale::c());
}

void TranslationTest::windowSpeaksGerman_data() {
    QTest::addColumn<QString>("widget");  // an object name in the window
    QTest::addColumn<QString>("text");

    QTest::newRow("title") << "titleLabel" << "Pellora-Sitzungskonverter";
    QTest::newRow("styles' heading") << "styleLabel" << "Exportieren als";
    QTest::newRow("a style from the table") << "json" << "Lesbares JSON";
    QTest::newRow("duplicate tabs") << "leaveOutDuplicateTabs" << "Doppelte Tabs weglassen";
    QTest::newRow("show in folder") << "showFolderButton" << "Im Ordner anzeigen";
}

void TranslationTest::windowSpeaksGerman() {
    QFETCH(QString, widget);
    QFETCH(QString, text);
    MainWindow window;
    QObject* found = window.findChild<QObject*>(widget);
    QVERIFY2(found, qPrintable(widget));
    QCOMPARE(found->property("text").toString(), text);
    // The hint names the table's extensions within its German sentence.
    auto* hint = window.findChild<QLabel*>("hintLabel");
    QVERIFY2(hint->text().startsWith("Dateien (.txt, .json") && hint->text().contains(" oder .baklz4) hierher ziehen"),
             qPrintable(hint->text()));
    QCOMPARE(window.dropView()->accessibleName(), QString("Ablagefläche für Sitzungsdateien"));
}

void TranslationTest::alertsSpeakGerman() {
    using pellora::app::ImportFailure;
    using pellora::app::MessageBoxAlerts;
    QCOMPARE(MessageBoxAlerts::importFailedMessage(ImportFailure::Refused),
             QString("Die Datei, die Sie importieren wollten, hat nicht das richtige Format."));
    QCOMPARE(MessageBoxAlerts::importFailedMessage(ImportFailure::Missing),
             QString("Die Datei, die Sie importieren wollten, ist nicht vorhanden."));
}

void TranslationTest::everyStyleOfTheTableIsTranslated() {
    // The core's table cannot mark its texts for lupdate; the app keeps a list of them.
    // A text added to the table and not to that list has no entry here.
    QStringList missing;
    for (const pellora::exporting::ExportStyleInfo& info : pellora::exporting::kExportStyles) {
        for (std::string_view text : {info.label, info.summary}) {
            const QByteArray source(text.data(), static_cast<qsizetype>(text.size()));
            if (app_->translate("ExportStyle", source.constData()).isEmpty()) missing.append(QString::fromUtf8(source));
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
}

void TranslationTest::everyTextHasItsGerman() {
    QFile file(QStringLiteral(PELLORA_SOURCE_DIR "/translations/pellora_de.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader ts(&file);
    QString source;
    QStringList untranslated;
    int messages = 0;
    while (!ts.atEnd()) {
        if (ts.readNext() != QXmlStreamReader::StartElement) continue;
        if (ts.name() == u"source") {
            source = ts.readElementText();
        } else if (ts.name() == u"translation") {
            ++messages;
            const QString type = ts.attributes().value("type").toString();
            if (type == "unfinished" || ts.readElementText().isEmpty()) untranslated.append(source);
        }
    }
    QVERIFY2(!ts.hasError(), qPrintable(ts.errorString()));
    QVERIFY(messages > 0);
    QVERIFY2(untranslated.isEmpty(), qPrintable("no German for: " + untranslated.join(" | ")));
}

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
