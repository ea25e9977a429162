#pragma once
// The program's version, in one place: the update check compares it with the version feed, the
// version resource (app/app.rc) shows it, and the build and scripts/package read it from this
// line (major.minor.build, digits only).
#define XH_PROGRAM_VERSION "1.1.0820"
