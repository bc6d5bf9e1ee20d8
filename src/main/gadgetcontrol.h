#pragma once
// "Gadgets": which gadgets the column shows, in which order, for which server.
#include "core/gadgetarr.h"
#include "windows/jform.h"

class QListWidget;
class QLabel;
class QPushButton;
class QRadioButton;

class Tgadgetcontrol_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tgadgetcontrol_f(QWidget *parent = nullptr);
    void buildcontent() override;

    // The line of a record in the gadget list.
    QString linetext(const Tgadgetrec &r) const;
    void selectgadget(int line);
    // A type click or a radio click: the selected gadget takes the controls' values.
    void rewriteselected();
    void selectserver();
    void newgadget();
    void deletegadget();
    void move(int by);
    void saveandexit();

    Tgadgetarr work;
    std::vector<int> order;  // record index of each line
    int chosenserv = -1, chosencol = -1;

    QListWidget *gadgetlist = nullptr, *typelist = nullptr;
    QRadioButton *currentradio = nullptr, *specificradio = nullptr;
    QLabel *servlabel = nullptr;
    QPushButton *selectbut = nullptr, *newbut = nullptr, *deletebut = nullptr, *upbut = nullptr, *downbut = nullptr,
                *savebut = nullptr;

private:
    void relabel(int line);
    bool filling_ = false;
};
