# The calls that every SOAP client of tests/clients makes, and the one text form in which they
# all print what they got, so that the printouts compare line by line with reference.py's.
import math

ADDRESS = "http://localhost:18041"
SOLVERS = ("Exponential Smoothing", "Holt Linear Trend")
LIMITS = ("MinInputLen", "MaxInputLen", "MinForecastLen", "MaxForecastLen", "MinNumInputs",
          "MaxNumInputs", "MinNumOutputs", "MaxNumOutputs")
LENGTH = 40
HORIZON = 5
NAMES = "Close"


def series():
    return [100.0 + 0.5 * i + 3.0 * math.sin(i / 3.0) for i in range(LENGTH)]


def number(x):
    # Every client prints numbers as the shortest text that reads back exactly.
    x = float(x)
    if math.isinf(x):
        return "INF" if x > 0 else "-INF"
    return repr(x)


def text(t):
    # An absent text and an empty one print alike: not every client tells them apart.
    return t or "(none)"


class Printer:
    def line(self, *words):
        print(" ".join(str(w) for w in words))

    def forecast(self, operation, solver, outputs, variances, param):
        self.line(operation, solver, "outputs", *[number(x) for x in outputs])
        self.line(operation, solver, "variances", *[number(x) for x in variances])
        self.line(operation, solver, "param", param)
