/*
 * Reads commands a line at a time, turns each into a Command and only then acts on it, so a bad
 * argument changes nothing. RunScript drives the loop: ReadLine fetches the bytes, Split cuts them
 * into words, Parse picks the parser that fills the Command, and Execute switches on its op.
 * Failures travel as text, an empty Problem meaning success. What lasts between lines lives
 * outside: the simulator's variables, the gauge and the environment.
 */
#include "script.h"

#include <algorithm>
#include <errno.h>
#include <inttypes.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "gauge_host.h"
#include "messages.h"
#include "output.h"
#include "platform.h"
#include "png.h"
#include "simulator.h"
#include "tuner/saved_standby.h"

// ---- numbers

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Sign, then an optional 0x, then at least one digit: "-0x10" gives -16, while "", "-" and "0x"
// are not numbers. value is already written when only low or high refuses it, so look at the
// result first.
NumberResult ParseInteger(const std::string &text, int64_t low, int64_t high, int64_t &value) {
    size_t i      = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    // i is at most the length here, so compare cannot throw; at the end it compares an empty
    // piece.
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return NOT_A_NUMBER;
    uint64_t magnitude = 0;
    bool huge          = false;
    for (; i < text.size(); i++) {
        int d = HexDigit(text[i]);
        if (d < 0 || d >= base) return NOT_A_NUMBER;
        magnitude = magnitude * uint64_t(base) + uint64_t(d);
        // The flag sticks, because later digits may wrap magnitude back to a small value. The
        // first crossing cannot be missed: from at most 2^40, one more hex digit stays below 2^45.
        // The loop goes on so that a stray letter after many digits still makes the text no
        // number.
        huge |= magnitude > (uint64_t(1) << 40);
    }
    if (huge) return DOES_NOT_FIT;
    value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return value < low || value > high ? DOES_NOT_FIT : NUMBER_OK;
}

// Moves i past a run of digits and tells whether there was one.
static bool Digits(const std::string &text, size_t &i) {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        i++;
    return i > start;
}

// [+-] digits [. [digits]] or [+-] . digits, then [e [+-] digits]: what
// strtod reads, without its hex and word forms.
static bool IsDecimal(const std::string &text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) i++;
    bool whole = Digits(text, i), fraction = false;
    if (i < text.size() && text[i] == '.') {
        i++;
        fraction = Digits(text, i);
    }
    // One side of the point may be empty but not both: "5." and ".5" pass, "." does not.
    if (!whole && !fraction) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        i++;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) i++;
        if (!Digits(text, i)) return false;
    }
    // Anything left over, as in "1.5x", refuses the whole text, so ParseFloat needs no end pointer
    // from strtod.
    return i == text.size();
}

// Hands back the bit pattern and not a double, so that a NaN given as bits: keeps its exact
// payload. The words match only as spelled: "NaN" and "+inf" are not numbers. bits has a meaning
// only with NUMBER_OK.
NumberResult ParseFloat(const std::string &text, uint64_t &bits) {
    static const struct {
        const char *text;
        uint64_t bits;
    } words[] = {
        {"nan", 0x7FF8000000000000u},
        {"inf", 0x7FF0000000000000u},
        {"-inf", 0xFFF0000000000000u},
    };
    for (const auto &w : words)
        if (text == w.text) {
            bits = w.bits;
            return NUMBER_OK;
        }
    if (text.compare(0, 7, "bits:0x") == 0) {
        // All 16 digits are needed, leading zeros too: 1.0 is bits:0x3FF0000000000000. Sixteen
        // shifts by four then fill the 64 bits exactly.
        if (text.size() != 7 + 16) return NOT_A_NUMBER;
        bits = 0;
        for (size_t i = 7; i < text.size(); i++) {
            int d = HexDigit(text[i]);
            if (d < 0) return NOT_A_NUMBER;
            bits = bits << 4 | uint64_t(d);
        }
        return NUMBER_OK;
    }
    if (!IsDecimal(text)) return NOT_A_NUMBER;
    double number = strtod(text.c_str(), nullptr);
    // Decimal text becomes infinite only by overflow, as 1e999 does; an infinity that is meant
    // comes from the words above.
    if (isinf(number)) return DOES_NOT_FIT;
    memcpy(&bits, &number, sizeof bits);
    return NUMBER_OK;
}

// ---- lines

enum Op {
    // Parse leaves one of these for Execute to switch on, so a new command needs a name there and
    // a case here and in Execute.
    SET,
    FRAME,
    CLICK,
    SHOW,
    VARS,
    ENV_SHOW,
    ENV_SET,
    ENV_UNSET,
    INSTALL,
    INITIALIZE,
    UPDATE,
    DRAW,
    KILL,
    GENERATE,
    QUERY,
    RELOAD,
    PNG,
    TUNE,
    HELP,
    QUIT,
};

// Made afresh for each line, so fields that the op does not use keep these defaults. variable is
// borrowed from VariableByName and set for SET alone.
struct Command {
    Op op                 = SHOW;
    SimVariable *variable = nullptr;
    uint64_t value        = 0; // set, generate; frame's count
    int32_t x = 0, y = 0;
    std::string text; // env set, png
};

// A line cut at its comment, as words and where each begins.
struct Words {
    // The line is kept beside its words because env set and png take the rest of it with the inner
    // blanks, which the words have lost. words and starts run in step.
    std::string line;
    std::vector<std::string> words;
    std::vector<size_t> starts;

    size_t size() const { return words.size(); }
    const std::string &operator[](size_t i) const { return words[i]; }
    // Everything after word i and the one blank that follows it.
    std::string After(size_t i) const {
        // In "env set  a" word 1 starts at 4 and ends at 7, so the text from 8 on is " a", with
        // the second blank kept.
        size_t end = starts[i] + words[i].size();
        return end < line.size() ? line.substr(end + 1) : "";
    }
};

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The comment goes first, then the blanks before it. '#' has no escape, so neither TEXT nor PATH
// can hold one. Dropping '\r' lets lines that end in CR LF work. A line of blanks or comment alone
// gives no words, which the caller must check before using w[0].
static Words Split(std::string line) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r'))
        line.pop_back();
    Words w;
    w.line = line;
    for (size_t i = 0; i < line.size();) {
        if (IsBlank(line[i])) {
            i++;
            continue;
        }
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            i++;
        w.words.push_back(line.substr(start, i - start));
        w.starts.push_back(start);
    }
    return w;
}

// Why the line is bad, or empty when command holds it.
typedef std::string Problem;

// w[0] is the command's name, so size() - 1 counts the arguments and is also the index of the
// first missing one: "set knob" has one and reports names[1], VALUE. names may be null when least
// is 0, as it is then not read.
static Problem Arguments(const Words &w, size_t least, size_t most, const char *const *names) {
    if (w.size() - 1 < least) return w[0] + ": missing " + names[w.size() - 1];
    if (w.size() - 1 > most) return w[0] + ": extra argument: " + Shown(w[most + 1]);
    return "";
}

// What is wrong with a number, by what it was to be.
static Problem Number(NumberResult r, const std::string &command, const std::string &text,
                      const char *room) {
    if (r == NOT_A_NUMBER) return command + ": " + Shown(text) + " is not a number";
    if (r == DOES_NOT_FIT) return command + ": " + Shown(text) + " does not fit in " + room;
    return "";
}

// Takes both the signed and the unsigned spelling of the same 32 bits: -1 and 0xFFFFFFFF each give
// 4294967295.
static Problem Word(const std::string &command, const std::string &text, uint64_t &value) {
    int64_t v;
    Problem p =
        Number(ParseInteger(text, INT32_MIN, UINT32_MAX, v), command, text, "a 32-bit word");
    if (!p.empty()) return p;
    value = uint32_t(v); // a negative word as 32-bit two's complement
    return "";
}

// Stops at INT32_MAX, unlike Word, so 0xFFFFFFFF is refused here and not read as -1.
static Problem Coordinate(const std::string &text, int32_t &value) {
    int64_t v;
    Problem p =
        Number(ParseInteger(text, INT32_MIN, INT32_MAX, v), "click", text, "a 32-bit coordinate");
    if (!p.empty()) return p;
    value = int32_t(v);
    return "";
}

// The variable is looked up first because its kind decides how the value is read: "1" becomes 1
// for a word and 0x3FF0000000000000 for a float.
static Problem ParseSet(const Words &w, Command &c) {
    static const char *const names[] = {"NAME", "VALUE"};
    Problem p                        = Arguments(w, 2, 2, names);
    if (!p.empty()) return p;
    c.op       = SET;
    c.variable = VariableByName(w[1]);
    if (!c.variable) return "set: unknown variable: " + Shown(w[1]);
    if (c.variable->kind == WORD) return Word("set", w[2], c.value);
    return Number(ParseFloat(w[2], c.value), "set", w[2], "a 64-bit float");
}

// Without N the count is 1; an N of 0 is accepted and runs no frame.
static Problem ParseFrame(const Words &w, Command &c) {
    static const char *const names[] = {"N"};
    Problem p                        = Arguments(w, 0, 1, names);
    if (!p.empty()) return p;
    c.op    = FRAME;
    c.value = 1;
    if (w.size() == 1) return "";
    int64_t n;
    p = Number(ParseInteger(w[1], 0, UINT32_MAX, n), "frame", w[1],
               "a frame count (0 to 4294967295)");
    if (!p.empty()) return p;
    c.value = uint64_t(n);
    return "";
}

static Problem ParseClick(const Words &w, Command &c) {
    static const char *const names[] = {"X", "Y"};
    Problem p                        = Arguments(w, 2, 2, names);
    if (!p.empty()) return p;
    c.op = CLICK;
    p    = Coordinate(w[1], c.x);
    return p.empty() ? Coordinate(w[2], c.y) : p;
}

// Does without Arguments, because TEXT may be any number of words, or none, which sets an empty
// value.
static Problem ParseEnv(const Words &w, Command &c) {
    if (w.size() == 1) {
        c.op = ENV_SHOW;
        return "";
    }
    if (w[1] == "set") {
        c.op   = ENV_SET;
        c.text = w.After(1);
        return "";
    }
    if (w[1] == "unset") {
        c.op = ENV_UNSET;
        return w.size() > 2 ? "env: extra argument: " + Shown(w[2]) : "";
    }
    return "env: expected set or unset, not " + Shown(w[1]);
}

// Kilohertz with at most one decimal, 200 to 1699.9, as tenths.
static Problem ParseTune(const Words &w, Command &c) {
    static const char *const names[] = {"KHZ"};
    Problem p                        = Arguments(w, 1, 1, names);
    if (!p.empty()) return p;
    c.op                    = TUNE;
    const std::string &text = w[1], shown = "tune: " + Shown(text);
    // Split makes no empty word, so text[0] is a real character. The sign is only stepped over
    // here, so that the form is judged before the range.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0, start = i;
    int64_t tenths = 0;
    // Held below 2^30, so that a long number stays out of range.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        tenths = std::min<int64_t>(tenths * 10 + (text[i] - '0'), int64_t(1) << 30);
    if (i == start) return shown + " is not a number";
    // "1510.3" has 1510 so far, becomes 15100 and with its decimal 15103; "369" becomes 3690.
    tenths *= 10;
    if (i < text.size() && text[i] == '.') {
        size_t first = ++i;
        // Digits also proves that text[first] is a digit. "369." fails here, while "369.50" gets
        // the message about decimals.
        if (!Digits(text, i) || i != text.size()) return shown + " is not a number";
        if (i - first > 1) return shown + " has more than one decimal";
        tenths += text[first] - '0';
    }
    if (i != text.size()) return shown + " is not a number";
    // tenths has lost its sign, so without the test for a minus -300 would pass as 3000.
    if (text[0] == '-' || tenths < 2000 || tenths > 16999)
        return shown + " is not from 200 to 1699.9";
    c.value = uint64_t(tenths);
    return "";
}

// Null names are allowed here because least is 0.
static Problem ParsePlain(const Words &w, Command &c, Op op) {
    c.op = op;
    return Arguments(w, 0, 0, nullptr);
}

// Needs at least one word. A parser may fill part of c before it finds a problem, so c counts only
// when the result is empty.
static Problem Parse(const Words &w, Command &c) {
    const std::string &name = w[0];
    if (name == "set") return ParseSet(w, c);
    if (name == "frame") return ParseFrame(w, c);
    if (name == "click") return ParseClick(w, c);
    if (name == "show") return ParsePlain(w, c, SHOW);
    if (name == "vars") return ParsePlain(w, c, VARS);
    if (name == "env") return ParseEnv(w, c);
    if (name == "install") return ParsePlain(w, c, INSTALL);
    if (name == "initialize") return ParsePlain(w, c, INITIALIZE);
    if (name == "update") return ParsePlain(w, c, UPDATE);
    if (name == "draw") return ParsePlain(w, c, DRAW);
    if (name == "kill") return ParsePlain(w, c, KILL);
    if (name == "query") return ParsePlain(w, c, QUERY);
    if (name == "reload") return ParsePlain(w, c, RELOAD);
    if (name == "tune") return ParseTune(w, c);
    if (name == "help") return ParsePlain(w, c, HELP);
    if (name == "quit") return ParsePlain(w, c, QUIT);
    if (name == "generate") {
        static const char *const names[] = {"V"};
        Problem p                        = Arguments(w, 1, 1, names);
        c.op                             = GENERATE;
        return p.empty() ? Word("generate", w[1], c.value) : p;
    }
    if (name == "png") {
        c.op   = PNG;
        // After drops just one blank, so the others before the path go here; blanks inside it
        // stay, as in "my panel.png".
        c.text = w.After(0);
        while (!c.text.empty() && IsBlank(c.text[0]))
            c.text.erase(0, 1);
        return c.text.empty() ? "png: missing PATH" : "";
    }
    return "unknown command: " + Shown(name);
}

// ---- running

static void ShowVariables(void) {
    // The labels are tied to positions in Variables: reordering that table would print values
    // under the wrong names.
    PrintLine("active=0x%" PRIX32 " extension=0x%" PRIX32
              " extended=%s knob=%s gate_a=%s gate_b=%s",
              uint32_t(Variables[0].value), uint32_t(Variables[1].value),
              FormatNumber(Variables[2].value).c_str(), FormatNumber(Variables[3].value).c_str(),
              FormatNumber(Variables[4].value).c_str(), FormatNumber(Variables[5].value).c_str());
}

// A const at file level is private to its file unless declared extern first, which script.h does.
// STANDBY_VARIABLE is joined in at compile time, so it has to be a string literal. The limits of
// tune are repeated by hand from ParseTune.
const char *const ScriptHelp =
    "commands, one a line; # starts a comment:\n"
    "  set NAME VALUE   set a variable, by name or id\n"
    "  tune KHZ         set the active frequency, 200 to 1699.9 kHz\n"
    "  frame [N]        run N frames (update, generate 0, draw); default 1\n"
    "  click X Y        click the faceplate pixel X, Y\n"
    "  show             print both readouts and the knob picture\n"
    "  vars             print the variables\n"
    "  env, env set TEXT, env unset\n"
    "                   print, set or remove " STANDBY_VARIABLE "\n"
    "  install, initialize, update, generate V, draw, kill, query\n"
    "                   call that one gauge routine\n"
    "  reload           kill, unload and load the module again, then start it\n"
    "  png PATH         draw the panel now\n"
    "  help             list the commands and the variables\n"
    "  quit             end here\n"
    "variables, by name or id:\n"
    "  active     16   32-bit word: hundreds, tens and ones, a hex digit each:\n"
    "                  0x369 is 369 kHz\n"
    "  extension  18   32-bit word: thousands and tenths, a hex digit each:\n"
    "                  0x103 with active 0x510 is 1510.3 kHz in Extended\n"
    "  extended   17   64-bit float: 0 Standard, anything else Extended\n"
    "  knob       21   64-bit float: the VOL/OFF knob, 1.0 or 0.0\n"
    "  gate_a     740  64-bit float: the displays show only while both gates\n"
    "  gate_b     364  64-bit float: hold exactly 1.0\n";

// Fails only where the world refuses: a PNG file that cannot be written.
static Problem Execute(const Command &c, int scale) {
    std::string text, why;
    Canvas canvas;
    switch (c.op) {
    case SET:
        c.variable->value = c.variable->kind == WORD ? uint32_t(c.value) : c.value;
        break;
    case FRAME:
        for (uint64_t i = 0; i < c.value; i++)
            RunFrame();
        break;
    case CLICK:
        Click(c.x, c.y);
        break;
    case SHOW:
        PrintLine("active=[%s] standby=[%s] knob=%d", ReadoutText(0).c_str(),
                  ReadoutText(1).c_str(), KnobPicture());
        break;
    case VARS:
        ShowVariables();
        break;
    case ENV_SHOW:
        // The result tells a variable that is set but empty, printed as env=[], from one that is
        // not set.
        if (GetEnvironment(STANDBY_VARIABLE, text))
            PrintLine("env=[%s]", text.c_str());
        else
            PrintLine("env unset");
        break;
    case ENV_SET:
        SetEnvironment(STANDBY_VARIABLE, c.text.c_str());
        break;
    case ENV_UNSET:
        RemoveEnvironment(STANDBY_VARIABLE);
        break;
    case INSTALL:
        GaugeInstall(0);
        break;
    case INITIALIZE:
        GaugeInitialize();
        break;
    case UPDATE:
        GaugeUpdate();
        break;
    case DRAW:
        GaugeDraw();
        break;
    case KILL:
        GaugeKill();
        break;
    case GENERATE:
        GaugeGenerate(uint32_t(c.value));
        break;
    case QUERY:
        PrintLine("query=0x%" PRIX32, GaugeQuery());
        break;
    case RELOAD:
        ReloadGauge();
        break;
    case PNG:
        DrawPanel(scale, canvas);
        if (!WritePng(c.text, canvas, why))
            return "png: cannot write " + Shown(c.text) + ": " + why;
        break;
    case TUNE:
        TuneActive(uint32_t(c.value));
        break;
    case HELP:
        WriteOutput(ScriptHelp);
        break;
    // Nothing to do: RunScript leaves its loop on seeing this op.
    case QUIT:
        break;
    }
    return "";
}

// c is an int so that EOF differs from the byte 0xFF. A last line without a newline is still
// returned; false means that the input ended with nothing read. NUL bytes are kept for the caller
// to find.
static bool ReadLine(FILE *input, std::string &line) {
    line.clear();
    int c;
    while ((c = getc(input)) != EOF && c != '\n')
        line += char(c);
    return c != EOF || !line.empty();
}

// number counts blank lines too, as continue still steps it, so messages give the line's place in
// the input. A terminal forgives even when forgiving is false.
void RunScript(const Session &s) {
    std::string line;
    bool forgiving = s.terminal || s.forgiving;
    for (int number = 1;; number++) {
        if (s.terminal) {
            WriteOutput("> ");
            // The prompt has no newline, so it is flushed to be seen before the wait for input.
            FlushOutput();
        }
        if (!ReadLine(s.input, line)) {
            // The prompt's line ends where the input did.
            if (s.terminal) PrintLine("%s", "");
            break;
        }
        Problem problem;
        Command command;
        // Text and paths are passed on as C strings, which a NUL would cut short.
        if (line.find('\0') != std::string::npos) {
            problem = "the line holds a NUL byte";
        } else {
            Words w = Split(line);
            if (w.size() == 0) continue;
            problem = Parse(w, command);
        }
        if (problem.empty()) {
            // The line is named just while Execute runs and cleared afterwards; a problem found by
            // Parse is reported with the number directly.
            RunningLine(s.name, number);
            problem = Execute(command, s.scale);
            RunningLine("", 0);
        }
        // "quit now" has an extra argument and so is a problem: it does not end the script this
        // way.
        if (problem.empty() && command.op == QUIT) break;
        if (problem.empty()) continue;
        if (!forgiving) Fail(2, "%s:%d: %s", s.name.c_str(), number, problem.c_str());
        PrintError("%s:%d: %s", s.name.c_str(), number, problem.c_str());
    }
    // getc gives EOF for a failed read as well as for the end, and only ferror tells them apart.
    if (ferror(s.input)) Fail(2, "%s: cannot read: %s", s.name.c_str(), strerror(errno));
}
