// SPDX-License-Identifier: MIT
// The single window, as main_window.ui describes it: the gradient and the pattern as
// the backdrop, the drop zone, the three export-style buttons and a status line.
#pragma once

#include <QWidget>

#include <memory>

class QButtonGroup;

namespace Ui {
class MainWindow;
}

namespace pellora::ui {
class ADragDropView;
class PatternView;
}  // namespace pellora::ui

namespace pellora::app {

class AppDelegate;

class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Connects the controller's outlets and the buttons' action (Ctrl+O included).
    void connectController(AppDelegate& controller);

    ui::ADragDropView* dragView() const;
    ui::PatternView* patternView() const;
    QButtonGroup* exportStyleGroup() const;

private:
    std::unique_ptr<Ui::MainWindow> ui_;
};

}  // namespace pellora::app
