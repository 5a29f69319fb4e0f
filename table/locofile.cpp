#include "table/locofile.h"

#include "app/context.h"

void LokDateiLaden(Context &)
{
}

void saveTable(Context &)
{
}

void printTable(Context &)
{
}
