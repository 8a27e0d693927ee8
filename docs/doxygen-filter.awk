# Doxygen input filter: the headers' ordinary comments are their
# documentation, so they are written once, as comments about the code, and
# read by Doxygen through this filter:
#   - a comment block right above a declaration documents it, and the
#     declarations of its family that follow without a blank line share the
#     text as one member group: its setter ("Width", "SetWidth"), overloads,
#     and names that begin with the same word ("WMPaint", "WMSize"); a
#     declaration of another family ends the group;
#   - a trailing "// text" after a member or an enumerator documents it;
#   - the comment that opens a header, before "#pragma once", describes the
#     file;
#   - section rules ("// --- owned objects ---") and comments inside
#     function bodies stay plain comments.
# Lines are neither added nor removed, so Doxygen's warnings give the
# header's own line numbers.
function emit(s) { print prefix s; prefix = "" }
# Prints the comment lines held back: as plain comments ("//"), or as one
# documentation block ("///"), written as a C-style block so that its first
# sentence, whatever line it ends on, is the brief description.
function flush_as(mark,   i, line) {
    for (i = 1; i <= n; i++) {
        line = buf[i]
        if (mark == "//") {
        } else if (i == 1) {
            sub(/\/\//, "/**", line)
        } else {
            sub(/\/\//, "  ", line)
        }
        gsub(/\*\//, "* /", line)
        if (mark != "//" && i == n) line = line " */"
        emit(line)
    }
    n = 0
}
function is_decl(s) {
    if (s ~ /^[ \t]*$/) return 0
    if (s ~ /^[ \t]*(#|\/\/|\}|public:|protected:|private:|namespace[ \t{]|using namespace|extern "C")/) return 0
    return 1
}
# A class, a struct, an enumeration or a template head: documented alone,
# never the start of a group, whose end would fall inside its body.
function opens_body(s) { return s ~ /^[ \t]*(template[ \t]*<.*>[ \t]*)?(class|struct|union|enum)([ \t]|$)/ || (s ~ /^[ \t]*template[ \t]*</ && s !~ /\(/) }
function trailing(s,   at, tail) {
    # Only a "//" after the line's last quote starts a comment.
    at = 0
    while (match(substr(s, at + 1), /"/)) at += RSTART
    tail = substr(s, at + 1)
    if (tail ~ /[;,{][ \t]*\/\/ /) {
        sub(/\/\/ /, "///< ", tail)
        s = substr(s, 1, at) tail
    }
    return s
}
# Follows the braces of a line: a brace after "class", "struct", "union",
# "enum" or "namespace" opens a scope whose members are documented; any
# other opens a body (a function's, an initialiser's) that is left alone.
function track(s,   i, c) {
    gsub(/\\./, "", s)
    gsub(/"[^"]*"/, "", s)
    gsub(/'[^']*'/, "", s)
    sub(/\/\/.*/, "", s)
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "{") {
            scope = head ~ /(^|[^A-Za-z0-9_])(class|struct|union|enum|namespace)([^A-Za-z0-9_]|$)/ || head ~ /extern/
            stack[++depth] = scope ? "s" : "b"
            if (!scope) bodies++
            head = ""
        } else if (c == "}") {
            if (depth > 0) { if (stack[depth] == "b") bodies--; depth-- }
            head = ""
        } else if (c == ";") {
            head = ""
        } else {
            head = head c
        }
    }
    head = head " "
}
# The name a declaration line declares (the function's, else the last word
# before "=", ";" or "{"), "" when it has none of these.
function decl_name(s,   t) {
    t = s
    sub(/\/\/.*/, "", t)
    if (match(t, /^[ \t]*using[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
        t = substr(t, RSTART, RLENGTH)
        sub(/^[ \t]*using[ \t]+/, "", t)
        return t
    }
    if (match(t, /(operator[^(]*|~?[A-Za-z_][A-Za-z0-9_]*)[ \t]*\(/)) {
        t = substr(t, RSTART, RLENGTH)
        sub(/[ \t]*\($/, "", t)
        return t
    }
    if (match(t, /[A-Za-z_][A-Za-z0-9_]*[ \t]*(=|;|\{)/)) {
        t = substr(t, RSTART, RLENGTH)
        sub(/[ \t]*(=|;|\{)$/, "", t)
        return t
    }
    return ""
}
# What makes declarations one family under one comment: a name and its
# setter ("Width", "SetWidth") or overloads share the name without "Set";
# otherwise the first word of the name, with or without "Set" ("WMPaint"
# and "WMLButtonDown": "WM"; "AsString" and "SetAsInteger": "As").
function base_name(nm) { sub(/^Set/, "", nm); sub(/^~/, "", nm); return nm }
function first_word(nm) {
    # Constants in capitals are one family ("SRCCOPY", "BS_SOLID",
    # "HS_CROSS": a table under one comment); a prefix in capitals before a
    # word ("WMLButtonDown", "CMFontChanged") is the two-letter message
    # prefix.
    if (nm ~ /^[A-Z0-9_]+$/) return "CONSTANT"
    if (match(nm, /^[A-Z][A-Z]+/) && RLENGTH > 1) return substr(nm, 1, 2)
    if (match(nm, /^[A-Za-z][a-z0-9]*/)) return substr(nm, 1, RLENGTH)
    return nm
}
function same_family(nm) {
    if (nm == "" ) return 1
    if (base_name(nm) == group_base) return 1
    if (nm ~ /^operator/ || group_base == "") return 1
    return first_word(nm) == group_word || first_word(base_name(nm)) == group_base_word
}
BEGIN { n = 0; ingroup = 0; seen_code = 0; prefix = ""; depth = 0; bodies = 0; head = ""; complete = 1 }
{
    raw = $0
    if (bodies > 0) { track(raw); print raw; next }
    # A new declaration of another family ends the group: the comment
    # above spoke of the ones before it.
    if (ingroup && is_decl(raw) && complete && !same_family(decl_name(raw))) { prefix = "/**@}*/ "; ingroup = 0 }
    if (ingroup && !is_decl(raw)) { prefix = "/**@}*/ "; ingroup = 0 }
    if (raw ~ /^[ \t]*\/\/ ?---.*---[ \t]*$/) { flush_as("//"); emit(raw); next }
    if (raw ~ /^[ \t]*\/\//) { buf[++n] = raw; next }
    if (n > 0) {
        if (!seen_code && raw ~ /^#pragma once/) {
            buf[n] = buf[n] " @file"
            flush_as("///")
        } else if (is_decl(raw)) {
            flush_as("///")
            if (!opens_body(raw)) {
                prefix = prefix "/**@{*/ "
                ingroup = 1
                group_base = base_name(decl_name(raw))
                group_word = first_word(decl_name(raw))
                group_base_word = first_word(group_base)
            }
        } else {
            flush_as("//")
        }
    }
    if (raw !~ /^[ \t]*$/ && raw !~ /^[ \t]*#/) seen_code = 1
    # Whether the declaration is complete, so that the next line starts
    # another (and is not its continuation).
    if (is_decl(raw)) { code = raw; sub(/\/\/.*/, "", code); complete = code ~ /[;{}][ \t]*$/ }
    track(raw)
    emit(trailing(raw))
}
END { flush_as("//"); if (ingroup) print "/**@}*/" }
