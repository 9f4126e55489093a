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

// Globals the families run through the project's engine start with: classes with
// methods, accessors, an interface, inheritance and an operator, lists of handles, and
// functions that throw from inside calls.
inline const char* ObjectPrelude()
{
    return "float fInf = 3e38f * 10.0f;\n"
           "float fNaN = fInf - fInf;\n"
           "double dInf = 1e308 * 10.0;\n"
           "double dNaN = dInf - dInf;\n"
           "class Counter { int n; Counter() { n = 0; } Counter(int start) { n = start; }\n"
           "  int step(int by) { n += by; return n; }\n"
           "  int get_value() { return n; } void set_value(int v) { n = v; } }\n"
           "interface IShape { int area(); string name(); }\n"
           "class Square : IShape { int s; Square(int s) { this.s = s; } int area() { return s * s; }\n"
           "  string name() { return \"square\" + s; } }\n"
           "class Rect : IShape { int w; int h; Rect(int w, int h) { this.w = w; this.h = h; }\n"
           "  int area() { return w * h; } string name() { return \"rect\" + w + \"x\" + h; } }\n"
           "class Base { int v = 1; int f() { return v; } int twice() { return f() * 2; } }\n"
           "class Derived : Base { int f() override { return v + 100; } }\n"
           "class Vec { int x; int y; Vec() { x = 0; y = 0; } Vec(int x, int y) { this.x = x; this.y = y; }\n"
           "  Vec opAdd(const Vec &in o) const { return Vec(x + o.x, y + o.y); }\n"
           "  bool opEquals(const Vec &in o) const { return x == o.x && y == o.y; } }\n"
           "class Node { int v; Node@ next; Node(int v) { this.v = v; } }\n"
           "funcdef int FBinary(int, int);\n"
           "int addOp(int a, int b) { return a + b; }\n"
           "int divOp(int a, int b) { return a / b; }\n"
           "int throwIf(bool b, const string &in what) { if (b) throw(what); return 1; }\n"
           "int64 depth(int n) { if (n <= 0) throw(\"bottom\"); return 1 + depth(n - 1); }\n"
           "int safeDepth(int n) { try { return int(depth(n)); } catch { print(getExceptionInfo()); } return -1; }\n"
           "string describe(IShape@ s) { if (s is null) return \"none\"; return s.name() + \":\" + s.area(); }\n"
           "int sumList(const array<int> &in a) {\n"
           "  int s = 0; for (uint i = 0; i < a.length(); i++) s += a[i]; return s; }\n"
           "Counter@ bumped(Counter@ c, int by) { if (c !is null) c.step(by); return c; }\n"
           "Node@ chain(int n) {\n"
           "  Node@ h = null; for (int i = 0; i < n; i++) { Node k(i); @k.next = h; @h = k; } return h; }\n"
           "int walk(Node@ p) { int s = 0; while (p !is null) { s = s * 3 + p.v; @p = p.next; } return s; }\n";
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

    // Blocks of the families run through the project's engine: each is a function of
    // its own that main calls, most often inside a try block, so that an exception one
    // block raises is caught by main and the next block still runs.
    template <typename FBlock>
    std::string BlockScript(FBlock block)
    {
        std::string globals;
        std::string body;
        const std::size_t blocks = 3 + Pick(5);
        for (std::size_t b = 0; b < blocks; ++b)
        {
            const std::string f = Name("b");
            std::string code;
            block(globals, code);
            globals += "void " + f + "() {\n" + code + "}\n";
            if (Pick(4) != 0)
                body += "try { " + f + "(); } catch { print(\"main caught \" + getExceptionInfo()); }\n";
            else
                body += f + "();\n";
        }
        return std::string(ObjectPrelude()) + globals + "void main() {\n" + body + "}\n";
    }

    const char* Int() { return Value(ScalarTypes()[2]); }
    std::string Small() { return std::to_string(static_cast<int>(Pick(9)) - 2); }
    std::string Flag() { return Pick(2) == 0 ? "true" : "false"; }

    // try and catch: throws before, inside and after try blocks, in callees, loops and
    // recursion, exceptions of the library (null handles, division, indices) caught and
    // not, rethrown, and objects alive in the frames that unwind.
    std::string TryScript()
    {
        return BlockScript([this](std::string& globals, std::string& code) {
            const std::string v = Name("t");
            switch (Pick(10))
            {
            case 0: // a throw before the callee's own try block
            {
                const SScalarType& t = ScalarTypes()[8];
                globals += "int64 " + v + "(float p) { if (p > 0) throw(\"" + v + "\"); try { p *= 2; } catch { "
                           "print(\"inner " + v + "\"); } return int64(p); }\n";
                code += "try { print(" + v + "(" + Value(t) + ")); } catch { print(getExceptionInfo()); } print(" +
                        Small() + ");\n";
                break;
            }
            case 1: // division of every integer width inside a try block
            {
                const SScalarType& t = ScalarTypes()[Pick(2) == 0 ? 2 : 3];
                code += std::string(t.name) + " a = " + Value(t) + "; " + t.name + " c = " + Value(t) +
                        "; try { print(a / c); print(a % c); } catch { print(\"div \" + getExceptionInfo()); }\n";
                break;
            }
            case 2: // nested try blocks, the inner catch throwing again or not
                code += "try { try { throwIf(" + Flag() + ", \"in\"); print(1); } catch { print(\"c1 \" + "
                        "getExceptionInfo()); throwIf(" +
                        Flag() + ", \"again\"); } print(2); } catch { print(\"c2 \" + getExceptionInfo()); }\n";
                break;
            case 3: // a null handle used inside a try block
                code += "Node@ n = " + std::string(Pick(2) == 0 ? "Node(3)" : "null") +
                        "; try { print(n.v); @n = n.next; print(n.v); } catch { print(\"null \" + getExceptionInfo()); "
                        "}\n";
                break;
            case 4: // a try block in a loop that throws on some passes
                code += "int s = 0; for (int i = 0; i < " + std::to_string(3 + Pick(8)) +
                        "; i++) { try { s += throwIf(i % " + std::to_string(2 + Pick(3)) +
                        " == 0, \"loop\") + i; } catch { s -= 1; continue; } s *= 2; } print(s);\n";
                break;
            case 5: // an index past the end of an array
                code += "array<int> a = {4, 5, 6}; try { print(a[" + std::to_string(Pick(5)) + "]); } catch { "
                        "print(getExceptionInfo()); } printu(a.length());\n";
                break;
            case 6: // an exception raised deep in recursion
                code += "print(safeDepth(" + std::to_string(Pick(6)) + ")); try { print(depth(" +
                        std::to_string(Pick(4)) + ")); } catch { print(\"deep \" + getExceptionInfo()); }\n";
                break;
            case 7: // objects alive in the frames an exception leaves
                code += "try { string s = \"x\" + " + std::string(Int()) +
                        "; array<string> l = {s, s}; Counter c(2); throwIf(" + Flag() +
                        ", s); printu(l.length()); print(c.value); } catch { string e = getExceptionInfo(); print(e + "
                        "e.length()); }\n";
                break;
            case 8: // an uncaught exception after a function's try block
            {
                const SScalarType& d = ScalarTypes()[9];
                const SScalarType& f = ScalarTypes()[8];
                globals += "float " + v + "(double p0, float p1) { try { if (p1 < 0) { p1 = 2; } else { print(p0); } "
                           "} catch { print(getExceptionInfo()); } p0 /= p0; return p1; }\n";
                code += "print(" + v + "(" + Value(d) + ", " + Value(f) + "));\n";
                break;
            }
            default: // a rethrow with the first exception's text
                code += "try { try { throwIf(" + Flag() + ", \"first\"); divOp(1, " + Small() +
                        "); } catch { throw(\"re \" + getExceptionInfo()); } } catch { print(getExceptionInfo()); }\n";
                break;
            }
        });
    }

    // Handles, strings, arrays and class methods.
    std::string ObjectScript()
    {
        return BlockScript([this](std::string&, std::string& code) {
            switch (Pick(8))
            {
            case 0: // a chain of handles walked, cut and walked again
            {
                const std::string n = std::to_string(Pick(6));
                code += "Node@ h = chain(" + n + "); print(walk(h)); if (h !is null && h.next !is null) @h.next = " +
                        (Pick(2) == 0 ? "null" : "h.next.next") + "; Node@ o = h; print(o is h ? 1 : 0); print(walk(" +
                        (Pick(2) == 0 ? "h.next" : "o") + "));\n";
                break;
            }
            case 1: // an interface's methods through a list of handles and casts
                code += "array<IShape@> l = {Square(" + Small() + "), Rect(" + Small() + ", " + Small() +
                        "), null}; for (uint i = 0; i < l.length(); i++) print(describe(l[i])); Square@ q = "
                        "cast<Square>(l[" +
                        std::to_string(Pick(3)) + "]); print(q is null ? -1 : q.s); print(l[" +
                        std::to_string(Pick(3)) + "].area());\n";
                break;
            case 2: // strings built, cut, searched, compared and indexed
                code += "string s = \"ab\" + " + std::string(Int()) + "; s += \"-\" + " + Int() +
                        "; print(s); printu(s.length()); print(s.substr(" + std::to_string(Pick(4)) + ", " +
                        std::to_string(Pick(5)) + ")); print(s.findFirst(\"-\")); print(s == \"ab1-1\" ? 1 : 0); "
                        "print(s < \"ab2\" ? 1 : 0); printu(s[" +
                        std::to_string(Pick(14)) + "]); s[0] = 65; print(s);\n";
                break;
            case 3: // arrays grown, shrunk, sorted, searched and nested
                code += "array<int> a = {" + std::string(Int()) + ", " + Int() + ", " + Int() + "}; a.insertLast(" +
                        Int() + "); a.removeAt(" + std::to_string(Pick(5)) +
                        "); a.sortAsc(); print(a[0]); print(a.find(" + Int() + ")); a.resize(" +
                        std::to_string(Pick(6)) + "); print(sumList(a)); array<array<int>> g(2, array<int>(3, " +
                        Int() + ")); g[1][2] = " + Int() +
                        "; print(g[1][2] + g[0][0]); a.reverse(); printu(a.length());\n";
                break;
            case 4: // methods, accessors, an override and an operator
                code += "Counter c(" + std::string(Int()) + "); c.step(" + Int() + "); print(c.value); c.value = " +
                        Int() + "; print(c.step(1)); Base@ b = " + (Pick(2) == 0 ? "Base()" : "Derived()") +
                        "; print(b.f()); print(b.twice()); Vec v = Vec(" + Small() + ", " + Small() + ") + Vec(" +
                        Small() + ", 2); print(v.x); print(v == Vec(1, 2) ? 1 : 0);\n";
                break;
            case 5: // handles passed in and handed back, null among them
                code += "print(bumped(Counter(" + std::string(Int()) + "), " + Int() +
                        ").value); print(bumped(null, 1) is null ? 1 : 0); Counter@ k = Counter(); "
                        "Counter@ j = bumped(k, " +
                        Int() + "); print(j is k ? 1 : 0); print(bumped(" + (Pick(2) == 0 ? "null" : "k") +
                        ", 2).value);\n";
                break;
            case 6: // function handles, one of them dividing
                code += "FBinary@ op = " + std::string(Pick(2) == 0 ? "@addOp" : "@divOp") + "; print(op(" + Int() +
                        ", " + Int() + ")); @op = null; print(op is null ? 1 : 0);\n";
                break;
            default: // strings of numbers and lists of strings
                code += "array<string> l = {\"a\", \"bc\"}; l.insertLast(\"\" + " + std::string(Int()) +
                        "); l.insertLast(formatInt(" + Int() + ", \"l\", 6)); string j = join(l, \"/\"); print(j); "
                        "array<string>@ parts = j.split(\"/\"); printu(parts.length()); print(parseInt(parts[2])); "
                        "l.sortDesc(); print(l[0]);\n";
                break;
            }
        });
    }

    // Arithmetic at the edges: division by zero and overflowing division, shifts by large
    // counts, wrapping sums and products, NaN comparisons, conversions of every value to
    // every type, and powers.
    std::string EdgeScript()
    {
        return BlockScript([this](std::string&, std::string& code) {
            static const char* const counts[] = {"0",  "1",  "7",  "31",  "32",        "33",
                                                 "63", "64", "65", "100", "0xFFFFFFFF"};
            const SScalarType& t = Type();
            const std::string a = Value(t);
            const std::string b = Value(t);
            const std::string declare = std::string(t.name) + " a = " + a + "; " + t.name + " b = " + b + ";\n";
            const std::string caught = " catch { print(getExceptionInfo()); }\n";
            switch (Pick(6))
            {
            case 0: // quotient and remainder, zero and -1 divisors among them
                code += declare + "try { " + PrintOf(t, "a / b") + " } " + caught + "try { " + PrintOf(t, "a % b") +
                        " } " + caught + "try { a /= b; " + PrintOf(t, "a") + " } " + caught;
                break;
            case 1: // shifts by counts at and past the width
            {
                const SScalarType& i = ScalarTypes()[2 + Pick(2) * 4 + Pick(2)]; // int, int64, uint, uint64
                code += std::string(i.name) + " a = " + Value(i) + "; uint s = " + counts[Pick(11)] + "; " +
                        PrintOf(i, "a << s") + " " + PrintOf(i, "a >> s") + " " + PrintOf(i, "a >>> s") + " a <<= s; " +
                        PrintOf(i, "a") + "\n";
                break;
            }
            case 2: // sums, differences, products and negations that wrap
                if (t.floating)
                    code += declare + PrintOf(t, "a + b") + " " + PrintOf(t, "a - b") + " " + PrintOf(t, "a * b") +
                            " " + PrintOf(t, "-a") + "\n";
                else
                    code += declare + PrintOf(t, "a + b") + " " + PrintOf(t, "a - b") + " " + PrintOf(t, "a * b") +
                            " " + PrintOf(t, "-a") + " a++; " + PrintOf(t, "a") + " b--; " + PrintOf(t, "b") +
                            " a *= b; " + PrintOf(t, "a") + "\n";
                break;
            case 3: // comparisons with NaN and infinities, also across widths
            {
                const SScalarType& f = ScalarTypes()[8 + Pick(2)];
                code += std::string(f.name) + " a = " + Value(f) + "; " + f.name + " b = " + Value(f) +
                        "; print(a < b ? 1 : 0); print(a <= b ? 1 : 0); print(a > b ? 1 : 0); print(a >= b ? 1 : 0); "
                        "print(a == b ? 1 : 0); print(a != b ? 1 : 0); print(a == a ? 1 : 0); if (!(a < b)) print(7); "
                        "print(double(a) < dNaN ? 1 : 0); print(a > 0 ? 1 : 0);\n";
                break;
            }
            case 4: // one value converted to every type
                code += std::string(t.name) + " x = " + a +
                        "; print(int(x)); printu(uint(x)); print(int64(x)); printu(uint64(x)); print(int8(x)); "
                        "printu(uint8(x)); print(int16(x)); printu(uint16(x)); print(float(x)); print(double(x));\n";
                break;
            default: // powers, which raise on overflow and on 0 to a negative power
            {
                const bool u = Pick(2) == 0;
                const std::string n = Pick(2) == 0 ? "0" : u ? std::to_string(Pick(7)) : Small();
                const std::string e = u ? std::to_string(Pick(40)) : Small();
                code += std::string(u ? "uint" : "int") + " e = " + e + "; " + (u ? "uint" : "int") + " n = " + n +
                        "; try { " + (u ? "printu" : "print") + "(n ** e); } " + caught +
                        "double d = " + Value(ScalarTypes()[9]) +
                        "; try { print(d ** e); print(d ** d); } " + caught + "int64 q = " + Value(ScalarTypes()[3]) +
                        "; try { print(q ** e); } " + caught;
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
