#include "script.h"

#include <errno.h>
#include <string.h>

#include "commands.h"
#include "host/io/messages.h"
#include "host/io/output.h"
#include "host/system/system.h"

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

static void Split(std::string text, Line &line) {
    // A # starts a comment even inside a word: "a#b" leaves "a".
    size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    // Dropping the carriage return lets files with CRLF line ends read the same.
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.pop_back();
    line.text = text;
    for (size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            i++;
            continue;
        }
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            i++;
        line.words.push_back(text.substr(start, i - start));
        // Offsets into line.text, one beside each word: "  a b" gives 2 and 4.
        line.starts.push_back(start);
    }
}

// The row of the line's first word, or of its first two where the command
// has a sub-command of the second.
static const Command *Find(Line &line, Problem &problem) {
    // Needs at least one word, which RunLine sees to. The space in prefix keeps out rows that
    // merely begin with the same letters.
    const std::string &name = line.words[0], prefix = name + " ";
    const Command *found = nullptr;
    std::string subcommands;
    for (size_t i = 0; i < COMMAND_COUNT; i++) {
        const std::string row = Commands[i].name;
        // The search goes on, as a later two-word row may fit better.
        if (row == name) found = &Commands[i];
        if (row.compare(0, prefix.size(), prefix) != 0) continue;
        if (line.words.size() > 1 && row == prefix + line.words[1]) {
            line.first = 2;
            return &Commands[i];
        }
        subcommands += (subcommands.empty() ? "" : " or ") + row.substr(prefix.size());
    }
    // A one-word row with two-word siblings is reached by its name alone; a second word that fits
    // no sibling is a problem.
    if (!found)
        problem = "unknown command: " + Shown(name);
    else if (!subcommands.empty() && line.words.size() > 1)
        problem = name + ": expected " + subcommands + ", not " + Shown(line.words[1]);
    return problem.empty() ? found : nullptr;
}

// As many words as the row's arguments name, those in brackets optional.
static Problem Count(const Command &c, const Line &line) {
    std::vector<std::string> names;
    size_t least = 0;
    for (const char *a = c.arguments; *a;) {
        size_t length = strcspn(a, " ");
        bool optional = *a == '[';
        names.push_back(optional ? std::string(a + 1, length - 2) : std::string(a, length));
        // "a [b]" gives the names a and b and a least of 1.
        least += !optional;
        a += length + (a[length] == ' ');
    }
    const std::string &name = line.words[0];
    // The count given is also the index of the first name left without a word.
    if (line.Arguments() < least) return name + ": missing " + names[line.Arguments()];
    if (line.Arguments() > names.size())
        return name + ": extra argument: " + Shown(line.Argument(names.size()));
    return "";
}

enum Read { READ_END, READ_LINE, READ_TOO_LONG };

// Stops at the first byte past LONGEST_LINE, the rest of the line unread.
static Read ReadLine(FILE *input, std::string &line) {
    line.clear();
    int c;
    while ((c = getc(input)) != EOF && c != '\n') {
        if (line.size() == LONGEST_LINE) return READ_TOO_LONG;
        line += char(c);
    }
    return c != EOF || !line.empty() ? READ_LINE : READ_END;
}

// What is left of a line too long, read and dropped, for a session that
// goes on after it.
static void SkipLine(FILE *input) {
    int c;
    while ((c = getc(input)) != EOF && c != '\n') {
    }
}

// Runs one line; a blank one does nothing.
static Problem RunLine(const Session &s, int number, const std::string &text, bool &quit) {
    // Checked before the split, so a NUL in a comment is refused too; it would cut short any text
    // handled as a C string.
    if (text.find('\0') != std::string::npos) return "the line holds a NUL byte";
    Line line;
    Split(text, line);
    if (line.words.empty()) return "";
    line.scale = s.scale;
    Problem problem;
    const Command *command = Find(line, problem);
    if (command && command->takes == WORDS) problem = Count(*command, line);
    if (!problem.empty()) return problem;
    RunningLine(s.name, number);
    problem = command->run(line);
    RunningLine("", 0);
    quit = line.quit;
    return problem;
}

void RunScript(const Session &s) {
    std::string text;
    bool forgiving = s.terminal || s.forgiving;
    for (int number = 1;; number++) {
        if (s.prompts) {
            WriteOutput("> ");
            FlushOutput();
        }
        // A read that an interruption cut short ends here too.
        Read read = ReadLine(s.input, text);
        EndIfInterrupted();
        if (read == READ_END) {
            // The prompt's line ends where the input did.
            if (s.prompts) PrintLine("%s", "");
            break;
        }
        bool quit       = false;
        Problem problem = read == READ_TOO_LONG
                              ? "the line is longer than " + std::to_string(LONGEST_LINE) + " bytes"
                              : RunLine(s, number, text, quit);
        if (problem.empty() && quit) break;
        if (problem.empty()) continue;
        if (!forgiving) Fail(EXIT_BAD_USE, "%s:%d: %s", s.name.c_str(), number, problem.c_str());
        PrintError("%s:%d: %s", s.name.c_str(), number, problem.c_str());
        if (read == READ_TOO_LONG) SkipLine(s.input);
    }
    if (ferror(s.input)) Fail(EXIT_BAD_USE, "%s: cannot read: %s", s.name.c_str(), Reason(errno));
}
