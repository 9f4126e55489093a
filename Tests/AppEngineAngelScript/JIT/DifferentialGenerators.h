#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Seeded generators of test scripts, one per family of instructions. The same seed
// always gives the same script, so a failing seed can be replayed.
namespace Corvel::Test::Differential {

struct SScalarType
{
    const char* name;
    std::vector<const char*> values;
    bool floating;
};

// Every scalar type at 0, +-1 and its limits; floats also at +-0, +-infinity, NaN and
// subnormals (spelled through globals that the script computes).
inline const std::vector<SScalarType>& ScalarTypes()
{
    static const std::vector<SScalarType> types = {
        {"int8", {"0", "1", "-1", "127", "-128"}, false},
        {"int16", {"0", "1", "-1", "32767", "-32768"}, false},
        {"int", {"0", "1", "-1", "2147483647", "(-2147483647 - 1)", "-5", "3"}, false},
        {"int64", {"0", "1", "-1", "9223372036854775807", "(-9223372036854775807 - 1)"}, false},
        {"uint8", {"0", "1", "255"}, false},
        {"uint16", {"0", "1", "65535"}, false},
        {"uint", {"0", "1", "0xFFFFFFFF", "0x80000000", "2"}, false},
        {"uint64", {"0", "1", "0xFFFFFFFFFFFFFFFF", "0x8000000000000000"}, false},
        {"float", {"0.0f", "-0.0f", "1.0f", "-1.0f", "1e-40f", "3.4028235e38f", "fInf", "-fInf", "fNaN"}, true},
        {"double",
         {"0.0", "-0.0", "1.0", "-1.0", "4.9e-324", "1.7976931348623157e308", "dInf", "-dInf", "dNaN",
          "1.1531731123893476", "1.3905896822340258"},
         true},
    };
    return types;
}

// Globals every generated script starts with: infinities and NaNs the VM computes.
inline const char* Prelude()
{
    return "float fInf = 3e38f * 10.0f;\n"
           "float fNaN = fInf - fInf;\n"
           "double dInf = 1e308 * 10.0;\n"
           "double dNaN = dInf - dInf;\n"
           "class Holder { int a = 7; int64 b = -3; double c = 0.5; int8 d = -2;\n"
           "  int getA() { return a; } void setA(int v) { a = v; } int64 getB() { return b; } }\n"
           "void store(int &out x, int v) { x = v; }\n"
           "void store8(int8 &out x, int8 v) { x = v; }\n"
           "void store16(int16 &out x, int16 v) { x = v; }\n"
           "void store64(int64 &out x, int64 v) { x = v; }\n"
           "void bump(int &out x, int v) { x = v + 1; }\n"
           "int64 twice(int64 &in x) { return x + x; }\n"
           "class Link { int a = 7; Link@ next; }\n"
           "Link@ gLink = Link();\n"
           "int gCount = 3;\n"
           "funcdef int64 FTwice(int64 &in);\n"
           "int isNull(Link@ l) { return l is null ? 1 : 0; }\n"
           "int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n"
           "uint64 steps(uint64 n) { return n <= 1 ? 0 : 1 + steps((n & 1) == 0 ? n / 2 : 3 * n + 1); }\n";
}

class CGenerator
{
public:
    explicit CGenerator(std::uint64_t seed) : m_Random(seed) {}

    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_Random); }
    const SScalarType& Type() { return ScalarTypes()[Pick(ScalarTypes().size())]; }
    const char* Value(const SScalarType& t) { return t.values[Pick(t.values.size())]; }
    std::string Name(const char* stem) { return stem + std::to_string(m_Next++); }
    static std::string PrintOf(const SScalarType& t, const std::string& what)
    {
        const std::string type = t.name;
        if (type == "float" || type == "double")
            return "print(" + what + ");";
        if (type[0] == 'u')
            return "printu(" + what + ");";
        return "print(" + what + ");";
    }

    // A script of a few blocks; each adds its globals and its statements to main.
    template <typename FBlock>
    std::string Script(FBlock block)
    {
        std::string globals;
        std::string body;
        const std::size_t blocks = 4 + Pick(6);
        for (std::size_t b = 0; b < blocks; ++b)
        {
            const SScalarType& t = Type();
            const std::string v = Name("v");
            block(globals, body, b, t, v);
        }
        return std::string(Prelude()) + globals + "void main() {\n" + body + "}\n";
    }

    // Moves between variables, globals, references, objects, lists and plain values.
    std::string StackScript()
    {
        return Script([this](std::string& globals, std::string& body, std::size_t b, const SScalarType& t,
                             const std::string& v) {
            switch (Pick(13))
            {
            case 11: // handles through globals, members, null arguments and function handles
                body += "print(gLink.a); Link " + v + "; @" + v + ".next = Link(); " + v + ".next.a = " +
                        Value(ScalarTypes()[2]) + "; print(" + v + ".next.a); print(isNull(null)); print(isNull(" + v +
                        ".next));\n" + "FTwice@ " + v + "f = @twice; int64 " + v + "q = " + Value(ScalarTypes()[3]) +
                        "; print(" + v + "f(" + v + "q)); gCount += " + Value(ScalarTypes()[2]) + "; print(gCount);\n" +
                        "array<Link@> " + v + "l = {" + v + ", null}; print(" + v + "l[0].next.a);\n";
                break;
            case 12: // lists of mixed types and counters stepped through references
                body += "dictionary " + v + " = {{\"a\", " + Value(ScalarTypes()[2]) + "}, {\"b\", " +
                        Value(ScalarTypes()[9]) + "}}; int64 " + v + "a; " + v + ".get(\"a\", " + v + "a); print(" +
                        v + "a);\n" + "int " + v + "x = " + Value(ScalarTypes()[2]) + "; int " + v + "y = " + v +
                        "x++; print(" + v + "y); print(++" + v + "x);\n";
                break;
            case 0: // locals copied around, through a global and back
            {
                const std::string g = Name("g");
                globals += std::string(t.name) + " " + g + " = " + Value(t) + ";\n";
                body += std::string(t.name) + " " + v + " = " + Value(t) + ";\n" + t.name + " " + v + "c = " + v +
                        ";\n" + g + " = " + v + "c;\n" + v + " = " + g + ";\n" + PrintOf(t, v) + PrintOf(t, g) +
                        "\n";
                break;
            }
            case 1: // output and inout references
                body += "int " + v + " = " + Value(ScalarTypes()[2]) + "; store(" + v + ", " +
                        Value(ScalarTypes()[2]) + "); bump(" + v + ", " + v + "); print(" + v + ");\n" + "int8 " + v +
                        "b; store8(" + v + "b, " + Value(ScalarTypes()[0]) + "); print(" + v + "b);\n" + "int16 " +
                        v + "w; store16(" + v + "w, " + Value(ScalarTypes()[1]) + "); print(" + v + "w);\n" +
                        "int64 " + v + "q; store64(" + v + "q, " + Value(ScalarTypes()[3]) + "); print(twice(" + v +
                        "q));\n";
                break;
            case 2: // plain values of 1, 2, 3, 10 and 40 dwords copied whole
            {
                static const char* const pods[] = {"pod1", "pod2", "pod3", "pod10", "pod40"};
                const char* pod = pods[Pick(5)];
                body += std::string(pod) + " " + v + "; " + v + ".first = " + Value(ScalarTypes()[2]) + "; " + v +
                        ".last = " + Value(ScalarTypes()[2]) + ";\n" + pod + " " + v + "c; " + v + "c = " + v +
                        "; print(" + v + "c.first); print(" + v + "c.last);\n";
                break;
            }
            case 3: // list initialisers
                body += "array<" + std::string(t.name) + "> " + v + " = {" + Value(t) + ", " + Value(t) + ", " +
                        Value(t) + "};\n" + PrintOf(t, v + "[" + std::to_string(Pick(3)) + "]") + " printu(" + v +
                        ".length());\n";
                break;
            case 4: // a script object's fields through methods and handles
                body += "Holder " + v + "; " + v + ".setA(" + Value(ScalarTypes()[2]) + "); print(" + v +
                        ".getA()); print(" + v + ".getB()); print(" + v + ".c); print(" + v + ".d);\n" + "Holder@ " +
                        v + "h = " + v + "; " + v + "h.b = " + Value(ScalarTypes()[3]) + "; print(" + v + ".b);\n";
                break;
            case 5: // logical not and a bool an application function returns
                body += "bool " + v + " = isOdd(" + Value(ScalarTypes()[2]) + "); bool " + v + "n = !" + v +
                        "; print(" + v + " ? 1 : 0); print(" + v + "n ? 1 : 0);\n";
                break;
            case 6: // counted handles copied and cleared
                body += "Tracked@ " + v + " = Tracked(); " + v + ".value = " + Value(ScalarTypes()[2]) +
                        "; Tracked@ " + v + "c = " + v + "; @" + v + " = null; print(" + v + "c.value); print(" + v +
                        " is null ? 1 : 0);\n";
                break;
            case 7: // small values of every width
                body += std::string(t.name) + " " + v + " = " + Value(t) + "; " + t.name + " " + v + "b = " + v +
                        "; " + v + " = " + Value(t) + "; " + PrintOf(t, v) + " " + PrintOf(t, v + "b") + "\n";
                break;
            case 8: // globals of every type read and written
            {
                const std::string g = Name("g");
                globals += std::string(t.name) + " " + g + ";\n";
                body += g + " = " + Value(t) + "; " + std::string(t.name) + " " + v + " = " + g + "; " +
                        PrintOf(t, v) + "\n";
                break;
            }
            case 9: // a handle to an array element and a string
                body += "array<int> " + v + "(3); " + v + "[1] = " + Value(ScalarTypes()[2]) + "; int " + v +
                        "x = " + v + "[1]; print(" + v + "x); print(\"s" + std::to_string(b) + "\");\n";
                break;
            default: // null handle access raises at its line
                if (Pick(4) == 0)
                    body += "Tracked@ " + v + "; print(" + v + ".value);\n";
                else
                    body += "Holder@ " + v + " = Holder(); print(" + v + ".a);\n";
                break;
            }
        });
    }

    // Comparisons of every type and width, tests, branches and loops.
    std::string JumpScript()
    {
        static const char* const operators[] = {"<", "<=", ">", ">=", "==", "!="};
        return Script([this](std::string& globals, std::string& body, std::size_t, const SScalarType& t,
                             const std::string& v) {
            const std::string op = operators[Pick(6)];
            const std::string declare = std::string(t.name) + " " + v + "a = " + Value(t) + "; " + t.name + " " +
                                        v + "b = " + Value(t) + ";\n";
            switch (Pick(10))
            {
            case 9: // recursion that branches on comparisons
                body += "print(fib(" + std::to_string(Pick(15)) + ")); printu(steps(" + std::to_string(1 + Pick(40)) +
                        "));\n";
                break;
            case 8: // short-circuit conditions over bools
                body += "bool " + v + "a = isOdd(" + Value(ScalarTypes()[2]) + "); bool " + v + "b = isOdd(" +
                        Value(ScalarTypes()[2]) + "); if (" + v + "a || " + v + "b) print(31); if (!(" + v + "a && " +
                        v + "b)) print(32); if (" + v + "a == " + v + "b) print(33);\n";
                break;
            case 0: // a comparison's result kept in a bool
                body += declare + "bool " + v + " = " + v + "a " + op + " " + v + "b; print(" + v + " ? 1 : 0);\n";
                break;
            case 1: // a comparison that branches
                body += declare + "if (" + v + "a " + op + " " + v + "b) print(1); else print(0);\n";
                break;
            case 2: // against a constant
                body += declare + "if (" + v + "a " + op + " " + Value(t) + ") print(2); else print(3);\n";
                break;
            case 3: // loops that count, break and continue
                body += "int " + v + "s = 0; for (int " + v + "i = " + std::to_string(Pick(5)) + "; " + v + "i " +
                        (Pick(2) == 0 ? "<" : "!=") + " " + std::to_string(5 + Pick(20)) + "; " + v + "i++) { if (" +
                        v + "i == 7) continue; if (" + v + "i > 17) break; " + v + "s += " + v + "i; } print(" + v +
                        "s);\n" + "uint " + v + "u = " + std::to_string(Pick(9)) + "; while (" + v + "u > 0) " + v +
                        "u--; printu(" + v + "u);\n";
                break;
            case 4: // combined conditions and their negations
                body += declare + "bool " + v + " = !(" + v + "a " + op + " " + v + "b) || (" + v + "a == " + v +
                        "b && " + v + "a != " + Value(t) + "); print(" + v + " ? 1 : 0); print((" + v +
                        "a " + op + " " + v + "b) ? 5 : 6);\n";
                break;
            case 5: // handles compared
                body += "Tracked@ " + v + "a = Tracked(); Tracked@ " + v + "b = " +
                        (Pick(2) == 0 ? v + "a" : std::string("Tracked()")) + "; print(" + v + "a is " + v +
                        "b ? 1 : 0); print(" + v + "a !is null ? 1 : 0);\n";
                break;
            case 6: // a switch over a few cases
                body += "int " + v + " = " + Value(ScalarTypes()[2]) + "; switch (" + v +
                        ") { case 1: print(11); break; case -1: print(12); break; case 0: print(13); break; default: "
                        "print(14); }\n";
                break;
            default: // a bool of an application function, tested
            {
                const std::string g = Name("g");
                globals += "bool " + g + ";\n";
                body += g + " = isOdd(" + Value(ScalarTypes()[2]) + "); if (" + g + ") print(21); if (!" + g +
                        ") print(22);\n";
                break;
            }
            }
        });
    }

private:
    std::mt19937_64 m_Random;
    int m_Next = 0;
};

} // namespace Corvel::Test::Differential
