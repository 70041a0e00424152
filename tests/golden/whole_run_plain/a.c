/* the program */

main() { }
