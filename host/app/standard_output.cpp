// velkin-host's standard output, watched: a write that fails (a full disk, a file size limit, a
// closed pipe) is remembered with its reason, so that the program can say why its output was
// lost when it ends. The stand-in and the commands write through stdio (flushing after each
// line, so that the output reads in the order of the user's screen) and through std::cout; both
// are sent through one stream whose writes go to descriptor 1 here.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "app.h"

namespace velkinhost
{
namespace
{
int g_writeError = 0;  // errno of the first write to standard output that failed; 0 for none

ssize_t WriteToDescriptor(void*, const char* bytes, std::size_t size)
{
	std::size_t done = 0;
	while (done < size)
	{
		const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
		{
			if (g_writeError == 0)
				g_writeError = n < 0 ? errno : EIO;
			return -1;
		}
		done += static_cast<std::size_t>(n);
	}
	return static_cast<ssize_t>(size);
}

// std::cout's text goes into the same stdio stream as printf's, in the order written.
class StdioBuffer : public std::streambuf
{
protected:
	int_type overflow(int_type c) override
	{
		if (traits_type::eq_int_type(c, traits_type::eof()))
			return traits_type::not_eof(c);
		return std::fputc(traits_type::to_char_type(c), stdout) == EOF ? traits_type::eof() : c;
	}
	std::streamsize xsputn(const char* text, std::streamsize size) override
	{
		return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(size), stdout));
	}
	int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};
}  // namespace

void WatchStandardOutput()
{
	std::FILE* watched = ::fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WriteToDescriptor, nullptr, nullptr});
	if (watched == nullptr)
		return;  // unwatched, a lost write is still seen by ferror, without its reason
	// Buffered as stdio buffers a terminal or a file: a prompt shows before the program reads.
	std::setvbuf(watched, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
	stdout = watched;
	// Never freed: std::cout flushes through it up to the program's very end.
	std::cout.rdbuf(new StdioBuffer);
}

int CheckStandardOutput(int status)
{
	std::cout.flush();
	const bool flushed = std::fflush(stdout) == 0;
	if (flushed && !std::ferror(stdout) && std::cout.good())
		return status;
	std::cerr << "velkin-host: write error";
	if (g_writeError != 0)
		std::cerr << ": " << std::strerror(g_writeError);
	std::cerr << '\n';
	return status != 0 ? status : 1;
}
}  // namespace velkinhost
