// SPDX-License-Identifier: MIT
#include "app/main_window.h"

#include <QButtonGroup>
#include <QShortcut>

#include "app/app_delegate.h"
#include "ui_main_window.h"

namespace pellora::app {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()) {
    ui_->setupUi(this);
}

MainWindow::~MainWindow() = default;

ui::ADragDropView* MainWindow::dragView() const { return ui_->dragView; }
ui::PatternView* MainWindow::patternView() const { return ui_->patternView; }
QButtonGroup* MainWindow::exportStyleGroup() const { return ui_->exportStyleGroup; }

void MainWindow::connectController(AppDelegate& controller) {
    controller.setWindow(this);
    controller.setDragView(ui_->dragView);
    controller.setPelloraExportBut(ui_->pellora);
    controller.setJsonExportBut(ui_->json);
    controller.setTxtExportBut(ui_->text);
    controller.setStatusLabel(ui_->statusLabel);
    connect(ui_->exportStyleGroup, &QButtonGroup::buttonClicked, &controller,
            [&controller](QAbstractButton* button) { controller.setExportStyle(button); });
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, &controller, &AppDelegate::chooseFilesToImport);
}

}  // namespace pellora::app
