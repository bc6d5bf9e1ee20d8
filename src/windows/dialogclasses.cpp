// The command dialogs with behaviour of their own: each is the engine plus a
// short list of differences, and the table at the end is the one place that
// names them.
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/request.h"
#include "editform.h"
#include <QPushButton>

namespace {

size_t fieldof(const tdialogdef &d, const char *key)
{
    for (size_t i = 0; i < fieldcount(d); ++i)
        if (qstricmp(fieldat(d, i).key, key) == 0) return i;
    return size_t(-1);
}

// "Change password" beside the fields: the password goes in its own command.
class Tupdnode_f : public Teditform
{
public:
    using Teditform::Teditform;
    void adjust() override
    {
        QPushButton *b = addbutton(QStringLiteral("Change password"));
        b->setObjectName(QStringLiteral("changepassword"));
        connect(b, &QPushButton::clicked, this, [this] { changepassword(); });
    }
    bool changepassword()
    {
        const auto pw =
            prompter().askpassword(QStringLiteral("Change password"), QStringLiteral("New password for ") + mydata);
        if (!pw || pw->isEmpty()) return false;
        QString why;
        const auto node = cmdoperand(mydata, tquote::asneeded, u'\'', &why);
        const auto written = cmdoperand(*pw, tquote::always, u'\'', &why);
        if (!node || !written) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return false;
        }
        QString cmd = QStringLiteral("upd no ") + *node + u' ' + *written;
        if (const size_t f = fieldof(def, "forcep"); f < fieldcount(def) && !value(f).isEmpty())
            cmd += QStringLiteral(" forcep=") + value(f);
        // the command travels masked in every log; a failure shows the server's answer
        return performcmd(cmd, QStringLiteral("Password was changed"), mytcol, mytserv);
    }
};

// A copy registers a new node with the settings read from an existing one.
class Tcopynode_f : public Teditform
{
public:
    using Teditform::Teditform;
    bool save() override
    {
        if (value(0).trimmed().isEmpty() || value(1).isEmpty()) {
            prompter().msgbox(QStringLiteral("The name and password of the new node must be enterd"),
                              QStringLiteral("Error"));
            return false;
        }
        return Teditform::save();
    }
};

template <typename T> std::unique_ptr<Teditform> make(const tdialogdef &d, QWidget *parent)
{
    return std::make_unique<T>(d, parent);
}

struct tdialogclass
{
    const char *cls;
    std::unique_ptr<Teditform> (*make)(const tdialogdef &, QWidget *);
};

const tdialogclass dialogclasses[] = {
    {"Tupdnode_f", make<Tupdnode_f>},
    {"Tcopynode_f", make<Tcopynode_f>},
};

}  // namespace

std::unique_ptr<Teditform> makedialogclass(const tdialogdef &def, QWidget *parent)
{
    for (const tdialogclass &c : dialogclasses)
        if (qstrcmp(c.cls, def.cls) == 0) return c.make(def, parent);
    return nullptr;
}
