/*
 * Starts the viewer; the whole run, and the exit code, come from RunVexlor.
 */
#include "app/qt/process_entry.h"

int main(int argc, char** argv) { return vexlor::RunVexlor(argc, argv); }
