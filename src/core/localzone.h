#pragma once

// Names the local time zone once for the whole run. Without TZ the C library
// looks at /etc/localtime again on every local-time conversion, which costs
// more than the conversion when a demo site or a long answer converts
// thousands of timestamps. Call first thing in main, before any thread starts.
void pinlocaltimezone();
