/*
 * Runs the application unless command-line parsing returns an exit code, zero included.
 */
#include "app/Driver.h"

int main(int argc, char** argv) {
    app::Options o;
    int parsed = app::ParseCommandLine(argc, argv, o);
    if (parsed >= 0) return parsed;
    return app::Run(o);
}
