#!/usr/bin/python3
# What every SOAP client of tests/clients must print, worked out with the solver library itself,
# loaded in this process (ctypes), from the same solver folder as the server's.
#   reference.py LIBORVACORE
import ctypes
import math
import sys

import exchange_plan as plan


def main():
    lib = ctypes.CDLL(sys.argv[1])
    lib.NXOpenSolverPath(b"ModelDrv")
    out = plan.Printer()
    out.line("active", "true")
    out.line("address", plan.ADDRESS)
    count = lib.NXNumSolvers()
    out.line("count", count)
    name = ctypes.create_string_buffer(lib.NXMaxSolverName())
    for i in range(count):
        lib.NXGetSolverName(i, name, len(name))
        out.line("name", i, name.value.decode())
    for solver in plan.SOLVERS:
        s = solver.encode()
        out.line("limits", solver, *[getattr(lib, "NXSolver" + f)(s) for f in plan.LIMITS])
        sizes = (1, plan.LENGTH, 1, plan.HORIZON)
        param_len = lib.NXSolverMaxParamLen(s, *sizes)
        report_len = lib.NXSolverMaxReportLen(s, *sizes)
        out.line("sizes", solver, lib.NXSolverMaxBufferLen(s, *sizes), param_len, report_len,
                 lib.NXSolverMaxSettingsLen(s, *sizes))
        param = ctypes.create_string_buffer(max(param_len, 1))
        for operation in ("CalculateForecasts", "UpdateForecasts"):
            n, h = plan.LENGTH, plan.HORIZON
            inputs = (ctypes.c_double * n)(*plan.series())
            outputs = (ctypes.c_double * (n + h))(*([math.inf] * (n + h)))
            variances = (ctypes.c_double * (n + h))(*([math.inf] * (n + h)))
            names = ctypes.create_string_buffer(plan.NAMES.encode())
            result = getattr(lib, "NXSolver" + operation)(s, 1, n, inputs, 1, h, outputs,
                                                         variances, None, names, 0, None,
                                                         len(param), param)
            if result != 1:
                raise SystemExit("%s of %s failed in-process: %d" % (operation, solver, result))
            out.forecast(operation, solver, list(outputs), list(variances), param.value.decode())
        # The service answers both with no text, whatever the solver library would write.
        out.line("report", solver, plan.text(None))
        out.line("settings", solver, plan.text(None))
    out.line("stop", "true")


if __name__ == "__main__":
    main()
