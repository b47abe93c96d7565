#include "FakeOpen.h"

#include "FileContents.h"

#include <ostream>

FakeOpen::FakeOpen(Sandbox& sandbox, const std::string& directory)
    : directory_(sandbox.Pfad(directory)), record_(sandbox.Pfad(directory + "/open.calls"))
{
    // One record per start: the argument count on a line of its own, then
    // each argument and the target of its standard input, each ended by a
    // NUL byte, which no argument can hold. A record is complete only with
    // its last NUL, so a half-written one cannot pass for a whole one.
    sandbox.Programm(directory + "/open", "#!/bin/sh\n"
                                          "{ printf '%s\\n' \"$#\"\n"
                                          "  for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"
                                          "  printf '%s\\0' \"$(readlink /proc/self/fd/0)\"\n"
                                          "} >> '" + record_ + "'\n");
}

std::vector<FakeOpen::Call> FakeOpen::Calls() const
{
    const std::string text = ReadFile(record_);
    std::vector<Call> calls;
    std::size_t at = 0;
    for (;;) {
        const std::size_t line_end = text.find('\n', at);
        if (line_end == std::string::npos)
            return calls;
        const int count = std::stoi(text.substr(at, line_end - at));
        at = line_end + 1;
        std::vector<std::string> fields;
        for (int i = 0; i <= count; ++i) {
            const std::size_t end = text.find('\0', at);
            if (end == std::string::npos)
                return calls;
            fields.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        const std::string input = fields.back();
        fields.pop_back();
        calls.push_back({fields, input});
    }
}

void PrintTo(const FakeOpen::Call& call, std::ostream* os)
{
    *os << "open(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i)
        *os << (i > 0 ? ", " : "") << '"' << Printable(call.arguments[i]) << '"';
    *os << ") < " << call.input;
}
