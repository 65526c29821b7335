/*
 * Shared tools that the object checks read and fail with. The take functions and skipBytes move a
 * cursor forward only when enough bytes are left, and return a bare false otherwise, so the caller
 * words the reason. The two charge functions add to totals in one LoadBudget and word their own
 * refusal through refuse.
 */
#include "guard/object_check.h"

#include <cstdarg>
#include <cstdio>

bool refuse(Problem &why, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(why.text, sizeof why.text, format, arguments);
    va_end(arguments);
    return false;
}

bool charge(LoadBudget &budget, uint64_t bytes, Problem &why, const char *doing)
{
    // Subtracting from the limit avoids the wrap that adding a huge `bytes` to the total could
    // cause. With 190 MB charged, 2 MB more still fits; one byte above that is refused and the
    // total stays as it was.
    if (bytes > MAX_LOADED_BYTES - budget.loadedBytes)
        return refuse(why, "%s would take more than %llu MB of memory", doing,
                      static_cast<unsigned long long>(MAX_LOADED_BYTES >> 20));
    budget.loadedBytes += bytes;
    return true;
}

bool chargeListSteps(LoadBudget &budget, uint64_t steps, const char *members, Problem &why)
{
    if (steps > MAX_LIST_STEPS - budget.listSteps)
        return refuse(why, "loading its %s would walk Allegro's lists more than %llu times", members,
                      static_cast<unsigned long long>(MAX_LIST_STEPS));
    budget.listSteps += steps;
    return true;
}

bool takeByte(RecordCursor &in, int &value)
{
    const unsigned char *at = takeBytes(&in, 1);
    if (at == nullptr)
        return false;
    value = at[0];
    return true;
}

bool takeBigWord(RecordCursor &in, int &value)
{
    const unsigned char *at = takeBytes(&in, 2);
    if (at == nullptr)
        return false;
    value = readU16(at);
    return true;
}

bool takeBigLong(RecordCursor &in, int32_t &value)
{
    const unsigned char *at = takeBytes(&in, 4);
    if (at == nullptr)
        return false;
    value = readS32(at);
    return true;
}

bool takeLittleWord(RecordCursor &in, int &value)
{
    const unsigned char *at = takeBytes(&in, 2);
    if (at == nullptr)
        return false;
    value = at[1] << 8 | at[0];
    return true;
}

bool takeLittleLong(RecordCursor &in, int32_t &value)
{
    const unsigned char *at = takeBytes(&in, 4);
    if (at == nullptr)
        return false;
    // readS32 takes the highest byte first, so the bytes are turned round: 01 00 00 00 gives 1.
    const unsigned char reversed[4] = {at[3], at[2], at[1], at[0]};
    value = readS32(reversed);
    return true;
}

bool skipBytes(RecordCursor &in, uint64_t count)
{
    if (count > in.size - in.pos)
        return false;
    in.pos += static_cast<size_t>(count);
    return true;
}
