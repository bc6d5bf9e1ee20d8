#pragma once
// Tvieweropts_f, "Viewer options": the viewer's own options (tviewopts),
// its folders and editor, and the window configuration opened at start.
#include "boundform.h"
#include "core/viewopts.h"
#include "windows/jform.h"
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Tvieweropts_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tvieweropts_f(QWidget *parent = nullptr);
    void buildcontent() override;

    // The options in force into the controls.
    void fill();
    // "OK": false, with the reason shown, when a value is refused (nothing
    // is changed then).
    bool okclick();
    void pickcolour(int category);  // 0: the background

    tboundform form;
    QTabWidget *tabs = nullptr;
    std::array<QLabel *, 11> colourlabels{};
    QLineEdit *folderbox = nullptr, *editorbox = nullptr;
    QComboBox *configlist = nullptr;
    QPushButton *okbut = nullptr, *cancelbut = nullptr;
    tviewopts opts;  // being edited

signals:
    // The options have been taken: the main window shows or hides its parts.
    void applied();

private:
    void showcolours();
};
