// Formulas written in skins: numbers, curves and surfaces as text. Generated at
// build time for the ANTLR 3 C runtime. FormulaVocab.tokens fixes the token
// numbers that the builders switch on.
grammar Formula;

options
{
    language = C;
    output = AST;
    tokenVocab = FormulaVocab;
}

tokens
{
    PARAM;
    NEGATE;
}

expression
    : logicalExpression EOF!
    ;

logicalExpression
    : andExpression (OR^ andExpression)*
    ;

andExpression
    : equalityExpression (AND^ equalityExpression)*
    ;

equalityExpression
    : relationalExpression ((EQUALS | NOTEQUALS)^ relationalExpression)*
    ;

relationalExpression
    : additiveExpression ((LTH | LTEQ | GT | GTEQ)^ additiveExpression)*
    ;

additiveExpression
    : multiplicativeExpression ((PLUS | MINUS)^ multiplicativeExpression)*
    ;

multiplicativeExpression
    : powerExpression ((MULT | DIV | MOD)^ powerExpression)*
    ;

// Left-associative like every other level: 2^3^2 is (2^3)^2.
powerExpression
    : unaryExpression (POW^ unaryExpression)*
    ;

// A unary operator takes a primary only, so it binds tighter than "^".
unaryExpression
    : primaryExpression
    | NOT^ primaryExpression
    | MINUS primaryExpression -> ^(NEGATE primaryExpression)
    ;

primaryExpression
    : '('! logicalExpression ')'!
    | value
    ;

value
    : INTEGER
    | FLOAT
    | DATETIME
    | BOOLEAN
    | STRING
    | functionCall
    | parameter
    ;

parameter
    : IDENT -> ^(PARAM IDENT)
    ;

functionCall
    : IDENT '(' (logicalExpression (',' logicalExpression)*)? ')' -> ^(IDENT logicalExpression*)
    ;

// Every character from space upward except the quote and the backslash, or an
// escape sequence; nothing is unescaped.
STRING
    : '\'' (EscapeSequence | ' '..'&' | '('..'[' | ']'..'\u00FF')* '\''
    ;

// The keywords come before IDENT: on a tie the first rule wins, while a longer
// run of identifier characters ("order", "nothing") stays one IDENT.
OR : '||' | 'or' ;
AND : '&&' | 'and' ;
EQUALS : '==' | '=' ;
NOTEQUALS : '!=' | '<>' ;
LTH : '<' ;
LTEQ : '<=' ;
GT : '>' ;
GTEQ : '>=' ;
PLUS : '+' ;
MINUS : '-' ;
MULT : '*' ;
DIV : '/' ;
MOD : '%' ;
POW : '^' ;
NOT : '!' | 'not' ;

INTEGER
    : ('0'..'9')+
    ;

// No exponent and no trailing point: "1e3" is 1 then the identifier "e3".
FLOAT
    : ('0'..'9')* '.' ('0'..'9')+
    ;

DATETIME
    : '#' (~'#')* '#'
    ;

BOOLEAN
    : 'true'
    | 'false'
    ;

// Model identifiers are written as they are: "dsp.sample_rate", "bands[2].gain".
IDENT
    : ('$' | 'A'..'Z' | '_' | 'a'..'z') ('$' | '.' | '0'..'9' | 'A'..'Z' | '[' | ']' | '_' | 'a'..'z')*
    ;

fragment EscapeSequence
    : '\\' ('\'' | '\\' | 'n' | 'r' | 't' | UnicodeEscape)
    ;

fragment UnicodeEscape
    : 'u' HexDigit HexDigit HexDigit HexDigit
    ;

fragment HexDigit
    : '0'..'9' | 'A'..'F' | 'a'..'f'
    ;

// One token per character; vertical tab is not white space.
WS
    : (' ' | '\t' | '\n' | '\u000C' | '\r') { $channel = HIDDEN; }
    ;
