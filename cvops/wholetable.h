#pragma once

struct Context;

void readAllCvs(Context &ctx);
void writeAllCvs(Context &ctx);
