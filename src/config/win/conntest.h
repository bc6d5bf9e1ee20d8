#pragma once
// Ttest_f, "Connection test": whether the current collector answers and
// whether each of its servers takes the current logon, line by line.
#include "windows/jform.h"

class QPlainTextEdit;
class QPushButton;

class Ttest_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Ttest_f(QWidget *parent = nullptr);
    void buildcontent() override;
    void testbutClick();

    QPushButton *testbut = nullptr;
    QPlainTextEdit *report = nullptr;

private:
    void say(const QString &line);
};
