// The script's commands: one table of name, arguments, help line and the
// routine that runs the command. The reader finds a line's row by its
// first words, checks the count of its arguments and hands the line to the
// routine; `help` is printed from the same rows.
#ifndef HOST_SCRIPT_COMMANDS_H
#define HOST_SCRIPT_COMMANDS_H

#include <stddef.h>
#include <string>
#include <vector>

// Why a line is bad, or empty when it is not.
typedef std::string Problem;

// A line cut at its comment, as words and where each begins, and the
// command's arguments among them.
struct Line {
    std::string text;
    std::vector<std::string> words;
    std::vector<size_t> starts;
    size_t first = 1; // the first argument: the word after the command's name
    int scale    = 1; // what `png` draws at
    bool quit    = false;

    size_t Arguments() const { return words.size() - first; }
    const std::string &Argument(size_t i) const { return words[first + i]; }
    // Everything after word i and the one blank that follows it.
    std::string After(size_t i) const;
};

enum Takes {
    WORDS, // as many words as the arguments name; [X] is optional
    REST,  // the rest of the line, as it stands: the routine reads it
};

struct Command {
    const char *name;      // one word, or a word and a sub-command
    const char *arguments; // as help shows them
    const char *help;      // rows in a row with the same help are listed together
    // Checks every argument before it does anything: a bad line runs nothing.
    Problem (*run)(Line &line);
    Takes takes;
};

extern const Command Commands[];
extern const size_t COMMAND_COUNT;

// The commands and the variables with their ids, as `help` lists them.
std::string ScriptHelp(void);
// One row of `help` and of --help: the usage in a column, the help after
// it (below it, where the usage takes more room), continued under itself.
std::string HelpRow(std::string usage, const std::string &help);

#endif
