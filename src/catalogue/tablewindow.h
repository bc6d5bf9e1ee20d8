#pragma once
// The generic table window: every window of defs/tables/ is one of these,
// read from its definition (request, columns with codes, status noun,
// actions, filters, steps) and its catalogue row (caption, class, cross).
#include "defs/tabledef.h"
#include "windows/jtform.h"
#include <QString>
#include <vector>

class QComboBox;
class QWidget;

class Ttablewindow : public Tjtform
{
    Q_OBJECT
public:
    Ttablewindow(const ttabledef &def, QWidget *parent = nullptr);

    void buildcontent() override;
    // Every grid keeps the server column; a one-server window's bindings do not count it.
    int bindingshift() const override { return crosscapable ? 0 : 1; }
    // The request text for a server of version vers, with the filters applied.
    QString requesttext(int vers) const;
    // Runs action i of the definition (as its popup item does).
    void runaction(int i);

    const ttabledef &def() const { return def_; }
    // The filter items chosen, in filter order.
    std::vector<int> chosenfilters() const;
    std::vector<QAction *> actions;
    std::vector<QComboBox *> filtercombos;
    int lastcount = 0;

Q_SIGNALS:
    void built(int rows);

private:
    const ttabledef &def_;
    bool building_ = false;
    bool rebuildwhendone_ = false;
    QString donesuccess_;  // the row action's success text, once its commands are answered
    bool donesuccessonbar_ = false;
};

// Opens table window tag on a server of collector slot colslot, or with
// colslot -2 on every server (serv "All servers") or a named view; initsel
// is the window's initselect from its first build on. Returns
// the window, shown, or nullptr when tag is not a table window of the
// catalogue or the target was refused.
QWidget *opentablewindow(int tag, int colslot, const QString &serv, const QString &initsel = QString());
