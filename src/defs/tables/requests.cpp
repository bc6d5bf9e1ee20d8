#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    // title     code  textsort width
    {"Server",   1,    true,    80},
    {"Reply #",  1,    false,   60},
    {"Message",  11,   true,    520},
};

constexpr tactiondef actions[] = {
    {.form = tactionform::prompted, .caption = "Reply ...", .command = "reply %s %s",
     .prompt = "Enter the reply : (without the request number)", .rebuild = true},
    {.form = tactionform::row, .caption = "Reply with blank", .command = "reply %s"},
    {.form = tactionform::row, .caption = "Cancel request", .command = "cancel request %s"},
};

// the answer's header and "none outstanding" lines are no requests
constexpr tstep steps[] = {
    {tstepkind::msgfilter, 1, 0, "ANR8346 ANR8352 ANS8001"},
};
}  // namespace

extern const ttabledef tbl_requests{
    .tag = 21,
    .kind = 'C',
    .text = "q req",
    .columns = columns,
    .noun = " requests",
    .actions = actions,
    .steps = steps,
};
// clang-format on
