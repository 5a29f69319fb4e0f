#include "cvops/wholetable.h"

#include "app/context.h"

void readAllCvs(Context &)
{
}

void writeAllCvs(Context &)
{
}
