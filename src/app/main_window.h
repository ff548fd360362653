// SPDX-License-Identifier: MIT
// The single window, as main_window.ui lays it out: the gradient and the pattern as the
// backdrop filling the window at any size, the drop zone, a button for each export style
// (made from the table of styles, in two centred rows) and the status area. A drag of
// files is taken anywhere on the window, as if over the drop zone. Arrow keys on a style
// button choose the next or previous style; a ring marks the keyboard focus; the title
// and the buttons' markers grow with the font.
#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;

namespace Ui {
class MainWindow;
}

namespace pellora::ui {
class DropView;
class GradientView;
class PatternView;
class StatusArea;
}  // namespace pellora::ui

namespace pellora::app {

class AppDelegate;

class MainWindow final : public QWidget {
    Q_OBJECT

public:
    // The title's size against the window's font.
    static constexpr double kTitleScale = 1.6;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Gives the controller the window's parts and connects the buttons and Ctrl+O to it.
    void connectController(AppDelegate& controller);

    ui::DropView* dropView() const;
    ui::GradientView* gradientView() const;
    ui::PatternView* patternView() const;
    ui::StatusArea* statusArea() const;
    QLabel* titleLabel() const;
    QButtonGroup* exportStyleGroup() const { return exportStyleGroup_; }
    // In the order of the table of styles.
    QList<QAbstractButton*> exportStyleButtons() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addExportStyleButtons();
    void addDuplicateTabsCheckBox();
    void updateTitleFont();
    void nameForAssistiveTools();
    // Checks (and focuses) the style `step` places after the focused one, in table order.
    bool chooseNeighbourStyle(QAbstractButton* from, int step);

    std::unique_ptr<Ui::MainWindow> ui_;
    QButtonGroup* exportStyleGroup_;
};

}  // namespace pellora::app
