#pragma once

struct Context;

// Replaces the table with a loco file the user picks.
void LokDateiLaden(Context &ctx);
// Writes the table to a loco file the user names.
void saveTable(Context &ctx);
// Prints the table as TAB-separated text.
void printTable(Context &ctx);
