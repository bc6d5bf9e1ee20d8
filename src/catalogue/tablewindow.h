#pragma once
// The generic table window: every window of defs/tables/ is one of these,
// read from its definition (request, columns with codes, status noun,
// actions, filters, steps) and its catalogue row (caption, class, cross).
#include "core/grid.h"
#include "core/servref.h"
#include "defs/tabledef.h"
#include "windows/headgrid2.h"
#include "windows/jtform.h"
#include <QString>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QWidget;
class Tperselect_f;
class Theadgrid2_f;
struct tcoldesc;

class Ttablewindow : public Tjtform
{
    Q_OBJECT
public:
    Ttablewindow(const ttabledef &def, QWidget *parent = nullptr);

    void buildcontent() override;
    void hgclick2(Theadgrid2_f *frame) override;
    // Every grid keeps the server column; a one-server window's bindings do not count it.
    int bindingshift() const override { return crosscapable ? 0 : 1; }
    // The request text for a server of version vers, with the filters and the period applied.
    QString requesttext(int vers) const;
    // Runs action i of the definition (as its popup item does).
    void runaction(int i);

    const ttabledef &def() const { return def_; }
    // The filter items chosen, in filter order.
    std::vector<int> chosenfilters() const;
    std::vector<QAction *> actions;
    std::vector<QComboBox *> filtercombos;
    Tperselect_f *persel = nullptr;  // with the definition's period
    int lastcount = 0;

Q_SIGNALS:
    void built(int rows);

protected:
    // A window of its own changes these and keeps the rest of the pattern.
    // The merged rows, column 0 the server: by default the definition's
    // request to every target, its steps and its filled columns.
    virtual void fetchrows(tgrid &grid, std::vector<tservref> &rowserv);
    // After the rows are shown (labels, charts).
    virtual void aftershown(int count) {}
    // The controls above the grid (filters, period, "Go"); made on first use.
    QHBoxLayout *filterbar();

private:
    QHBoxLayout *filterbar_ = nullptr;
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
// Appends a command's merged answer to grid, leaving out the rows that carry
// only the server's message (its "no match" answer) instead of data.
void appendanswerrows(tgrid &grid, std::vector<tservref> &rowserv, const tgrid &part,
                      const std::vector<tservref> &partserv);

// The descriptors of a tabbed definition's columns.
std::vector<tcoldesc> tabdescriptors(const ttabledef &def);

QWidget *opentablewindow(int tag, int colslot, const QString &serv, const QString &initsel = QString());

// A window with behaviour of its own is one file of catalogue/special/ that
// defines spc_<file name>: its tag and how it is made (def is the tag's
// definition, or null for a window that has none).
struct tspecialwindow
{
    int tag = 0;
    Tjtform *(*make)(const ttabledef *def) = nullptr;
};
const tspecialwindow *specialwindow(int tag);
std::vector<int> specialtags();
