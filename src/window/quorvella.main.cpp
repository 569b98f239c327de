/*
 * Passes the arguments to app_entry with no hooks; it never returns.
 */
#include "window/gtk.run.hpp"

int main(int argc, char** argv) { qv::platform::app_entry(argc, argv); }
