// SPDX-License-Identifier: MIT
#include "app/main_window.h"

#include "app/duplicate_tabs_setting.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include <span>

#include "app/accepted_files.h"
#include "app/app_delegate.h"
#include "formats/export_styles.h"
#include "ui/eliding_label.h"
#include "ui/focus_marker.h"
#include "ui/status_area.h"
#include "ui_main_window.h"

namespace pellora::app {
namespace {

// The first row holds the whole-record styles (Pellora, readable JSON, text), the first rows
// of the style table; the outline styles after them share the second row.
constexpr std::size_t kFirstRowStyles = 3;

QString fromTable(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The labels and summaries of the table of styles are marked for lupdate in a source the
// build makes from the table (style_texts.cpp), in the context looked up here.
QString translatedFromTable(std::string_view text) {
    return QCoreApplication::translate("ExportStyle", QByteArray(text.data(), static_cast<qsizetype>(text.size())).constData());
}

// The desktop's keys for `key`, with `usual` among them: a desktop whose key scheme has
// none for it (some have no Quit) still gets the keys users expect on Linux.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence& usual) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (!keys.contains(usual)) keys.append(usual);
    return keys;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), exportStyleGroup_(new QButtonGroup(this)) {
    ui_->setupUi(this);
    ui_->hintLabel->setText(dropAreaHint());
    exportStyleGroup_->setObjectName(QStringLiteral("exportStyleGroup"));
    addExportStyleButtons();
    addDuplicateTabsCheckBox();
    updateTitleFont();
    nameForAssistiveTools();
    // The markers of the buttons are sized in the font's em, so that they grow with it.
    ui_->content->setStyleSheet(QStringLiteral(
        "QRadioButton::indicator, QCheckBox::indicator { width: 0.9em; height: 0.9em; }"));
    new ui::FocusMarker(this);
    ui_->dropView->takeDropsOn(this);

    // Closing the window (Ctrl+W) ends the app as quitting (Ctrl+Q) does: there is one window.
    auto* close = new QShortcut(this);
    close->setKeys(standardKeys(QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W)));
    connect(close, &QShortcut::activated, this, &QWidget::close);
    auto* quit = new QShortcut(this);
    quit->setKeys(standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    connect(quit, &QShortcut::activated, qApp, &QCoreApplication::quit);
}

MainWindow::~MainWindow() = default;

void MainWindow::addExportStyleButtons() {
    const std::span<const exporting::ExportStyleInfo> styles(exporting::kExportStyles);
    for (std::span<const exporting::ExportStyleInfo> group : {styles.first(kFirstRowStyles), styles.subspan(kFirstRowStyles)}) {
        // Stretches on both sides centre the row; between the buttons, the row's spacing.
        auto* row = new QHBoxLayout;
        row->setSpacing(18);
        row->addStretch(1);
        for (const exporting::ExportStyleInfo& info : group) {
            auto* button = new QRadioButton(translatedFromTable(info.label), ui_->content);
            button->setObjectName(fromTable(info.name));
            button->setToolTip(translatedFromTable(info.summary));
            button->setAccessibleName(button->text());
            button->setAccessibleDescription(button->toolTip());
            button->installEventFilter(this);
            exportStyleGroup_->addButton(button, exporting::storedValue(info.style));
            row->addWidget(button);
        }
        row->addStretch(1);
        ui_->exportStyleRows->addLayout(row);
    }
}

void MainWindow::addDuplicateTabsCheckBox() {
    auto* leaveOut = new QCheckBox(tr("Leave out duplicate tabs"), ui_->content);
    leaveOut->setObjectName(kLeaveOutDuplicateTabsKey);
    leaveOut->setToolTip(tr("A tab whose address came before in the same export is left out"));
    leaveOut->setAccessibleName(leaveOut->text());
    leaveOut->setAccessibleDescription(leaveOut->toolTip());
    leaveOut->setChecked(storedLeaveOutDuplicateTabs());
    applyButtonTitleColour(leaveOut);
    connect(leaveOut, &QCheckBox::toggled, this, [](bool checked) { storeLeaveOutDuplicateTabs(checked); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(leaveOut);
    row->addStretch(1);
    ui_->exportStyleRows->addLayout(row);
}

QList<QAbstractButton*> MainWindow::exportStyleButtons() const {
    QList<QAbstractButton*> buttons;
    for (const exporting::ExportStyleInfo& info : exporting::kExportStyles)
        buttons.append(exportStyleGroup_->button(exporting::storedValue(info.style)));
    return buttons;
}

void MainWindow::updateTitleFont() {
    QFont title = font();
    if (title.pointSizeF() > 0)
        title.setPointSizeF(title.pointSizeF() * kTitleScale);
    else
        title.setPixelSize(qRound(title.pixelSize() * kTitleScale));
    title.setBold(true);
    ui_->titleLabel->setFont(title);
}

void MainWindow::nameForAssistiveTools() {
    ui_->titleLabel->setAccessibleName(ui_->titleLabel->text());
    ui_->hintLabel->setAccessibleName(ui_->hintLabel->text());
    ui_->styleLabel->setAccessibleName(ui_->styleLabel->text());
    ui::StatusArea* status = ui_->statusArea;
    status->messageLabel()->setAccessibleName(tr("Status"));
    status->detailLabel()->setAccessibleName(tr("Status details"));
    status->progressBar()->setAccessibleName(tr("Import progress"));
    status->folderButton()->setAccessibleName(status->folderButton()->text());
    status->cancelButton()->setAccessibleName(tr("Cancel the import"));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && event->type() == QEvent::KeyPress && exportStyleGroup_->buttons().contains(button)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return QWidget::eventFilter(watched, event);
        const bool reverse = layoutDirection() == Qt::RightToLeft;
        switch (key->key()) {
        case Qt::Key_Up: return chooseNeighbourStyle(button, -1);
        case Qt::Key_Down: return chooseNeighbourStyle(button, 1);
        case Qt::Key_Left: return chooseNeighbourStyle(button, reverse ? 1 : -1);
        case Qt::Key_Right: return chooseNeighbourStyle(button, reverse ? -1 : 1);
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::chooseNeighbourStyle(QAbstractButton* from, int step) {
    const QList<QAbstractButton*> buttons = exportStyleButtons();
    const qsizetype next = buttons.indexOf(from) + step;
    // At either end the choice stays: the key is taken, nothing moves.
    if (next < 0 || next >= buttons.size()) return true;
    QAbstractButton* chosen = buttons.at(next);
    chosen->setFocus(Qt::TabFocusReason);
    chosen->click();  // as a click: checked, and the group tells the controller
    return true;
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateTitleFont();
    QWidget::changeEvent(event);
}

ui::DropView* MainWindow::dropView() const { return ui_->dropView; }
ui::GradientView* MainWindow::gradientView() const { return ui_->gradientView; }
ui::PatternView* MainWindow::patternView() const { return ui_->patternView; }
ui::StatusArea* MainWindow::statusArea() const { return ui_->statusArea; }
QLabel* MainWindow::titleLabel() const { return ui_->titleLabel; }

void MainWindow::connectController(AppDelegate& controller) {
    controller.setWindow(this);
    controller.setDropView(ui_->dropView);
    controller.setExportStyleButtons(exportStyleButtons());
    controller.setStatusArea(ui_->statusArea);
    connect(exportStyleGroup_, &QButtonGroup::buttonClicked, &controller, &AppDelegate::setExportStyle);
    connect(ui_->dropView, &ui::DropView::filesRefused, this, [this](const QStringList& paths) {
        ui_->statusArea->showMessage(refusedFilesMessage(), fileNamesListed(paths));
    });
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, &controller, &AppDelegate::chooseFilesToImport);
}

}  // namespace pellora::app
