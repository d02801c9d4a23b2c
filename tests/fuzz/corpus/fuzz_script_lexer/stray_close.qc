a */ b
"unterminated
