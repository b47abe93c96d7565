/*
 * Turns the command line of a tree measurement into locales, a run count and directory pairs, and
 * switches the process to one of those locales. Parsing starts at argv[2], after the mode.
 */
#include "Trees.h"

#include "Timing.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>

std::optional<TreeArgs> ParseTreeArgs(int argc, char** argv, int default_runs, const OtherOption& other)
{
    TreeArgs args;
    args.runs = default_runs;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i, so a value taken here is not read again as a tree; past the end it yields an
        // empty string.
        const std::function<std::string()> next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--locales")
            args.locales = Split(next(), ',');
        else if (a == "--runs")
            args.runs = std::max(1, std::atoi(next().c_str()));
        else if (a.rfind("--", 0) == 0) {
            if (!other || !other(a, next)) {
                std::fprintf(stderr, "rjl_bench: unknown option %s\n", a.c_str());
                return std::nullopt;
            }
        } else {
            std::string root = a;
            while (root.size() > 1 && root.back() == '/')
                root.pop_back();
            const std::size_t slash = root.find_last_of('/');
            // N is the number that begins the last path component: "pairs/10000/" loses its slash
            // and gives 10000. A name without leading digits gives 0.
            args.trees.push_back(
                Tree{root, std::strtoul(root.c_str() + (slash == std::string::npos ? 0 : slash + 1), nullptr, 10)});
        }
    }
    if (args.locales.empty() || args.trees.empty())
        return std::nullopt;
    std::sort(args.trees.begin(), args.trees.end(), [](const Tree& a, const Tree& b) { return a.n < b.n; });
    return args;
}

bool UseLocale(const std::string& locale)
{
    if (std::setlocale(LC_ALL, locale.c_str()) == nullptr) {
        std::fprintf(stderr, "rjl_bench: locale %s is not available\n", locale.c_str());
        return false;
    }
    // Must follow LC_ALL, which would overwrite it.
    std::setlocale(LC_NUMERIC, "C");
    return true;
}
