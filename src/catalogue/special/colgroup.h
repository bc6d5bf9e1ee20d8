#pragma once
// "Collocation groups": the older window (node groups only) and the one of
// servers with file-space collocation share one class.
class Tjtform;
Tjtform *makecolgroup(int tag);
