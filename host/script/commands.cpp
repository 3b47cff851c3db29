/*
 * Runs the script's commands and describes them for `help`. RunLine in script.cpp finds a row of
 * the table below, counts the words where the row takes WORDS, and calls its routine with the
 * split line. A routine passes its arguments through the shared number checks, which give back a
 * message or an empty string, and it acts once that string is empty, so a line with a bad argument
 * changes nothing. What the commands change lives elsewhere, in the simulator's variables, the
 * gauge module and the environment; a Line serves one command.
 */
#include "commands.h"

#include <algorithm>
#include <inttypes.h>
#include <string.h>

#include "host/io/files.h"
#include "host/io/messages.h"
#include "host/io/numbers.h"
#include "host/io/output.h"
#include "host/io/utf8.h"
#include "host/module/clicks.h"
#include "host/module/gauge.h"
#include "host/pictures/png.h"
#include "host/pictures/view.h"
#include "host/simulator/simulator.h"
#include "host/startup/startup.h"
#include "host/system/system.h"
#include "tuner/saved_standby.h"

// A word ends at a blank or at the end of the text, so end + 1 skips exactly one blank. For `env
// set  A`, with two blanks before the A, After(1) gives " A"; after the last word the result is
// empty.
std::string Line::After(size_t i) const {
    size_t end = starts[i] + words[i].size();
    return end < text.size() ? text.substr(end + 1) : "";
}

// ---- arguments

// What is wrong with a number, by what it was to be.
static Problem NumberProblem(NumberResult r, const std::string &command, const std::string &text,
                             const char *room) {
    // NUMBER_OK matches none of these and gives the empty string, so a caller need not look at r
    // again. room ends the sentence, as in "does not fit in a 32-bit word".
    if (r == NOT_A_NUMBER) return command + ": " + Shown(text) + " is not a number";
    if (r == DOES_NOT_FIT) return command + ": " + Shown(text) + " does not fit in " + room;
    if (r == TOO_SMALL) return command + ": " + Shown(text) + " is too small for " + room;
    return "";
}

// A 32-bit word, for what takes it. A number of another form, such as 1.5,
// is a number still: it is said to be no whole number.
static Problem Word(const std::string &command, const char *what, const std::string &text,
                    uint64_t &value) {
    int64_t v;
    uint64_t bits;
    // The range joins signed and unsigned words, -2147483648 to 4294967295. The float reading is
    // tried only after this one has failed, to tell 1.5 from a text that is no number, and its
    // bits are dropped.
    NumberResult r = ParseInteger(text, INT32_MIN, UINT32_MAX, v);
    if (r == NOT_A_NUMBER && ParseFloat(text, bits) != NOT_A_NUMBER)
        return command + ": " + Shown(text) + " is not a whole number: " + what +
               " takes a 32-bit word";
    Problem p = NumberProblem(r, command, text, "a 32-bit word");
    if (!p.empty()) return p;
    value = uint32_t(v); // a negative word as 32-bit two's complement
    return "";
}

// Gives the number's 64 bits rather than a double, since that is the form in which a variable
// keeps it.
static Problem Float(const std::string &command, const std::string &text, uint64_t &bits) {
    return NumberProblem(ParseFloat(text, bits), command, text, "a 64-bit float");
}

// Signed 32 bits only, unlike Word: 4294967295 is refused here. The message names `click` outright
// because that is the one command that calls this.
static Problem Coordinate(const std::string &text, int32_t &value) {
    int64_t v;
    Problem p = NumberProblem(ParseInteger(text, INT32_MIN, INT32_MAX, v), "click", text,
                              "a 32-bit coordinate");
    if (!p.empty()) return p;
    value = int32_t(v);
    return "";
}

// The kilohertz that tune takes, written once for the check, in tenths, and
// for the words.
#define LEAST_KHZ 200
#define MOST_WHOLE_KHZ 1699
#define MOST_TENTH 9
#define DIGITS(n) #n
// The step through RANGE_TEXT matters: its arguments are expanded before they reach DIGITS, so #
// sees 200 and not the name LEAST_KHZ. TUNE_RANGE thus becomes adjacent literals that read "200 to
// 1699.9" and can stand inside other literals, as in the table.
#define RANGE_TEXT(least, whole, tenth) DIGITS(least) " to " DIGITS(whole) "." DIGITS(tenth)
#define TUNE_RANGE RANGE_TEXT(LEAST_KHZ, MOST_WHOLE_KHZ, MOST_TENTH)
// 2000 and 16999, in the 64-bit type of the tenths they are compared with.
enum : int64_t {
    LEAST_TENTHS = LEAST_KHZ * 10,
    MOST_TENTHS  = MOST_WHOLE_KHZ * 10 + MOST_TENTH,
};

// Kilohertz with at most one decimal, in TUNE_RANGE, as tenths: digits
// first. A minus is read only to say that the number is out of range.
static Problem Kilohertz(const std::string &text, uint32_t &value) {
    const std::string shown = "tune: " + Shown(text);
    size_t i = text[0] == '-' ? 1 : 0, start = i;
    int64_t tenths = 0;
    // Held below 2^30, so that a long number stays out of range.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        tenths = std::min<int64_t>(tenths * 10 + (text[i] - '0'), int64_t(1) << 30);
    // A lone "-" ends here, with no digit after it, while -300 goes on to the range check.
    if (i == start) return shown + " is not a number";
    // For 1510.3 the whole part 1510 becomes 15100, and the decimal makes it 15103. At the cap the
    // product is about 10^10, which still fits in 64 bits and lies far above MOST_TENTHS.
    tenths *= 10;
    if (i < text.size() && text[i] == '.') {
        size_t first = ++i;
        // The form is judged before the number of decimals: 300.2x is not a number, 300.25 has one
        // decimal too many.
        if (!SkipDigits(text, i) || i != text.size()) return shown + " is not a number";
        if (i - first > 1) return shown + " has more than one decimal";
        tenths += text[first] - '0';
    }
    if (i != text.size()) return shown + " is not a number";
    if (text[0] == '-' || tenths < LEAST_TENTHS || tenths > MOST_TENTHS)
        return shown + " is not from " TUNE_RANGE;
    // At most 16999 by now, so the narrowing loses nothing.
    value = uint32_t(tenths);
    return "";
}

// ---- the routines

static Problem Set(Line &l) {
    SimVariable *variable = VariableByName(l.Argument(0));
    if (!variable) return "set: unknown variable: " + Shown(l.Argument(0));
    const std::string &text = l.Argument(1);
    uint64_t value          = 0;
    // The variable's kind decides how the text is read: 0x369 as a word, 1.0 as the bits of a
    // float. The value goes through a local, so a bad text leaves the variable as it was.
    Problem p               = variable->kind == WORD ? Word("set", variable->name, text, value)
                                                     : Float("set", text, value);
    if (p.empty()) variable->value = value;
    return p;
}

static Problem Tune(Line &l) {
    uint32_t tenths = 0;
    Problem p       = Kilohertz(l.Argument(0), tenths);
    if (p.empty()) TuneActive(tenths);
    return p;
}

// A count of 0 is valid and runs nothing. The counter is 64 bits wide so that the largest count,
// 4294967295, is reached without wrapping.
static Problem Frame(Line &l) {
    int64_t count = 1;
    if (l.Arguments() == 1) {
        Problem p = NumberProblem(ParseInteger(l.Argument(0), 0, UINT32_MAX, count), "frame",
                                  l.Argument(0), "a frame count (0 to 4294967295)");
        if (!p.empty()) return p;
    }
    // Ctrl-C ends even the longest run of frames within one.
    for (int64_t i = 0; i < count; i++) {
        EndIfInterrupted();
        RunFrame();
    }
    return "";
}

static Problem ClickPixel(Line &l) {
    int32_t x = 0, y = 0;
    Problem p = Coordinate(l.Argument(0), x);
    // y is read only once x is good, so the first bad coordinate is the one reported, and Click
    // gets both or does not run.
    if (p.empty()) p = Coordinate(l.Argument(1), y);
    if (p.empty()) Click(x, y);
    return p;
}

static Problem Show(Line &) {
    PrintLine("active=[%s] standby=[%s] knob=%d", ReadoutText(0).c_str(), ReadoutText(1).c_str(),
              KnobPicture());
    return "";
}

static Problem Vars(Line &) {
    PrintLine("%s", VariablesText(0, VARIABLE_COUNT).c_str());
    return "";
}

static Problem EnvShow(Line &) {
    std::string text;
    if (System->getEnvironment(STANDBY_VARIABLE, text))
        PrintLine("env=[%s]", Escaped(text).c_str());
    else
        PrintLine("env unset");
    return "";
}

// What the Windows environment holds of one variable, in UTF-16 units: its
// name, "=", the text and a NUL. Both builds take the same texts.
enum { ENVIRONMENT_ENTRY = 32767 };
// sizeof counts the literal's own NUL, hence the - 1; the 2 stands for the "=" and the closing
// NUL. A name of 23 characters leaves 32767 - 23 - 2 = 32742 units, the figure that LONGEST_LINE
// in script.h allows for. STANDBY_VARIABLE has to stay a literal: sizeof a pointer would give the
// size of the pointer.
static const size_t LONGEST_STANDBY_TEXT = ENVIRONMENT_ENTRY - (sizeof STANDBY_VARIABLE - 1) - 2;

// The rest of the line after `set` and one blank, possibly empty: UTF-8,
// as the Windows build hands it on in wide characters.
static Problem EnvSet(Line &l) {
    // Word 1 is `set`. Split has already cut the line at a # and dropped the blanks at its end, so
    // the text holds no # and ends in no blank.
    const std::string text = l.After(1);
    size_t units;
    if (!Utf16Length(text, units)) return "env set: " + Shown(text) + " is not UTF-8";
    // Units are not bytes: a character that takes 4 bytes in UTF-8 counts as 2 units here.
    if (units > LONGEST_STANDBY_TEXT)
        return "env set: a text of " + std::to_string(units) +
               " characters does not fit in the environment (" +
               std::to_string(LONGEST_STANDBY_TEXT) + " at most)";
    // c_str() carries the whole text, because RunLine refuses a line that holds a NUL byte.
    System->setEnvironment(STANDBY_VARIABLE, text.c_str());
    return "";
}

static Problem EnvUnset(Line &) {
    System->removeEnvironment(STANDBY_VARIABLE);
    return "";
}

static Problem Install(Line &) {
    GaugeInstall(0);
    return "";
}

static Problem Initialize(Line &) {
    GaugeInitialize();
    return "";
}

static Problem Update(Line &) {
    GaugeUpdate();
    return "";
}

static Problem Generate(Line &l) {
    uint64_t value = 0;
    // Here the command itself is what takes the word, so both names are the same. -1 is accepted
    // and passed on as 0xFFFFFFFF.
    Problem p      = Word("generate", "generate", l.Argument(0), value);
    if (p.empty()) GaugeGenerate(uint32_t(value));
    return p;
}

static Problem Draw(Line &) {
    GaugeDraw();
    return "";
}

static Problem Kill(Line &) {
    GaugeKill();
    return "";
}

static Problem Query(Line &) {
    PrintLine("query=0x%" PRIX32, GaugeQuery());
    return "";
}

static Problem Reload(Line &) {
    ReloadPanel();
    return "";
}

// The path is the rest of the line, from its first non-blank.
static Problem Png(Line &l) {
    // A REST row gets no count of its words, so a missing path has to be noticed here. For `png`
    // alone After(0) is empty, find_first_not_of gives npos, and the erase leaves an empty path.
    // Blanks inside a path are kept.
    std::string path = l.After(0), why;
    path.erase(0, path.find_first_not_of(" \t"));
    if (path.empty()) return "png: missing PATH";
    // Asked before anything is drawn or written; an answer that is not empty is the reason for
    // refusing the path.
    std::string kept = ReplacesKept(path);
    if (!kept.empty()) return "png: " + kept;
    Canvas canvas;
    DrawPanel(l.scale, canvas);
    if (!WritePng(path, canvas, why)) return CannotWrite("png", path, why);
    return "";
}

static Problem Help(Line &) {
    WriteOutput(ScriptHelp());
    return "";
}

static Problem Quit(Line &l) {
    // Only a flag: RunLine hands it to RunScript, which then leaves its loop and returns to its
    // caller.
    l.quit = true;
    return "";
}

// ---- the table

static const char *const ROUTINE_HELP = "call that one gauge routine";

// A row without a fifth value takes WORDS, the enumerator that is 0. The arguments text is also
// the rule that Count applies: "X Y" demands two words and "[N]" allows none or one, so rewording
// it changes what is accepted. `env` keeps a row of its own beside its sub-commands, for the line
// that holds nothing else.
const Command Commands[] = {
    {"set", "NAME VALUE", "set a variable, by name or id", Set},
    {"tune", "KHZ", "set the active frequency, " TUNE_RANGE " kHz", Tune},
    {"frame", "[N]", "run N frames (update, generate 0, draw); default 1", Frame},
    {"click", "X Y", "click the faceplate pixel X, Y", ClickPixel},
    {"show", "", "print both readouts and the knob picture", Show},
    {"vars", "", "print the variables", Vars},
    {"env", "", "print " STANDBY_VARIABLE, EnvShow},
    {"env set", "TEXT",
     "set it to TEXT, the rest of the line: the blanks at its\n"
     "start kept, those at the line's end dropped",
     EnvSet, REST},
    {"env unset", "", "remove it", EnvUnset},
    {"install", "", ROUTINE_HELP, Install},
    {"initialize", "", ROUTINE_HELP, Initialize},
    {"update", "", ROUTINE_HELP, Update},
    {"generate", "V", ROUTINE_HELP, Generate},
    {"draw", "", ROUTINE_HELP, Draw},
    {"kill", "", ROUTINE_HELP, Kill},
    {"query", "", ROUTINE_HELP, Query},
    {"reload", "", "kill, unload and load the module again, then start it", Reload},
    {"png", "PATH",
     "draw the panel now into PATH, the rest of the line without\n"
     "the blanks at either end",
     Png, REST},
    {"help", "", "list the commands and the variables", Help},
    {"quit", "", "end here", Quit},
};

const size_t COMMAND_COUNT = sizeof Commands / sizeof Commands[0];

// ---- help

enum { USAGE_WIDTH = 17 };

// Each variable's help after its name and id, continued under itself.
static std::string VariableHelp(void) {
    std::string out = "variables, by name or id:\n";
    char lead[32];
    for (const SimVariable &v : Variables) {
        snprintf(lead, sizeof lead, "  %-10s %-4d ", v.name, v.id);
        out += lead;
        for (const char *c = v.help; *c; c++) {
            out += *c;
            // The indent is the lead as printed, normally 2 + 10 + 1 + 4 + 1 = 18 blanks, so a
            // name or id wider than its field still has its further lines under the first.
            if (*c == '\n') out.append(strlen(lead), ' ');
        }
        out += '\n';
    }
    return out;
}

static std::string Usage(const Command &c) {
    return *c.arguments ? std::string(c.name) + " " + c.arguments : c.name;
}

std::string HelpRow(std::string usage, const std::string &help) {
    const std::string column(2 + USAGE_WIDTH, ' ');
    // A usage of 17 characters or more stands on a line of its own, since the column would leave
    // no blank before the help. `png PATH` is padded; the joined names of the gauge routines push
    // their help below.
    if (usage.size() < USAGE_WIDTH)
        usage.resize(USAGE_WIDTH, ' ');
    else
        usage += "\n" + column;
    std::string out = "  " + usage;
    for (char c : help)
        out += c == '\n' ? "\n" + column : std::string(1, c);
    return out + "\n";
}

// Each help after the commands it tells of.
std::string ScriptHelp(void) {
    std::string out = "commands, one a line; # starts a comment:\n";
    for (size_t i = 0; i < COMMAND_COUNT;) {
        const char *help = Commands[i].help;
        std::string usage;
        // Moves i itself, which is why the outer loop has no step. A row always matches its own
        // help, so i advances by at least one and the outer loop ends.
        for (; i < COMMAND_COUNT && !strcmp(Commands[i].help, help); i++)
            usage += (usage.empty() ? "" : ", ") + Usage(Commands[i]);
        out += HelpRow(usage, help);
    }
    return out + VariableHelp();
}
