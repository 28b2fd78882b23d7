// velkin-host ini-lister: the module's console INI section lister on standard input and output.
// It reads test.ibl in the working folder; the module is not started, as nothing of it is needed.
#include "app.h"
#include "inilister.h"

namespace velkinhost
{
int IniListerCommand(const Arguments& args)
{
	if (!args.empty())
		return UsageError("ini-lister: takes no arguments; it reads test.ibl in the working folder");
	return IniConsoleTest();
}
}  // namespace velkinhost
