// Drives the gauge as a careless host would, against gauge-host's own
// checking host: its routines in any order and any number of times, also
// with no host table set; clicks on every area through gauge-host's own
// dispatch; element callbacks with any argument; any bit pattern in any
// host variable; readouts with their buffers taken away; now and then a
// saved text of any kind.
//
// Input: a list of steps, each an operation byte and its operands.
#include "fuzz_host.h"

enum Operation {
    ATTACH_HOST,
    DETACH_HOST,
    QUERY,
    INSTALL,
    INITIALIZE,
    UPDATE,
    GENERATE,
    DRAW,
    KILL,
    MODULE_INIT,
    MODULE_DEINIT,
    SET_VARIABLE,
    WITHHOLD_BUFFERS,
    CLICK,
    CALLBACK,
    SET_SAVED_TEXT,
    REMOVE_SAVED_TEXT,
    OPERATION_COUNT,
};

static void Step(Input &in) {
    switch (in.Byte() % OPERATION_COUNT) {
    case ATTACH_HOST:
        HostAttach(true);
        break;
    case DETACH_HOST:
        HostAttach(false);
        break;
    case QUERY:
        CallQuery();
        break;
    case INSTALL:
        CallInstall(in.Word());
        break;
    case INITIALIZE:
        CallInitialize();
        break;
    case UPDATE:
        CallUpdate();
        break;
    case GENERATE:
        CallGenerate(in.Word());
        break;
    case DRAW:
        CallDraw();
        break;
    case KILL:
        CallKill();
        break;
    case MODULE_INIT:
        CallModuleInit();
        break;
    case MODULE_DEINIT:
        CallModuleDeinit();
        break;
    case SET_VARIABLE: {
        unsigned variable = in.Byte();
        HostSetValue(variable, in.Value());
        break;
    }
    case WITHHOLD_BUFFERS:
        HostWithholdBuffers(in.Byte() & 1);
        break;
    case CLICK: {
        unsigned area = in.Byte();
        uint32_t a    = in.Word();
        CallClick(area, a, in.Word());
        break;
    }
    case CALLBACK: {
        unsigned element = in.Byte();
        CallElementCallback(element, in.Value());
        break;
    }
    case SET_SAVED_TEXT: {
        size_t length = in.Byte();
        if (length > size_t(in.end - in.at)) length = size_t(in.end - in.at);
        SetSavedText(reinterpret_cast<const char *>(in.at), length);
        in.at += length;
        break;
    }
    case REMOVE_SAVED_TEXT:
        RemoveSavedText();
        break;
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    HostStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    HostBegin();
    Input in = {data, data + size};
    while (!in.Empty())
        Step(in);
    return 0;
}
