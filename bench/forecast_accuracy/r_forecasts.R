# Forecasts every series of the folder given as the first argument with R's forecast package,
# holding out the last `horizon` points, and writes one line per series and method to the file
# given as the second argument: series,method,seconds,forecast values separated by ';'
# (NA when the method does not apply or fails).
suppressMessages(library(forecast))
args <- commandArgs(trailingOnly = TRUE)
files <- sort(list.files(args[1], pattern = "\\.csv$", full.names = TRUE))

methods <- list(
  naive = function(x, h) naive(x, h = h),
  drift = function(x, h) rwf(x, h = h, drift = TRUE),
  seasonal_naive = function(x, h) if (frequency(x) > 1) snaive(x, h = h) else NULL,
  ses = function(x, h) ses(x, h = h),
  holt = function(x, h) holt(x, h = h),
  damped_trend = function(x, h) holt(x, h = h, damped = TRUE),
  holt_winters = function(x, h)
    if (frequency(x) > 1 && frequency(x) <= 24) hw(x, h = h, seasonal = "additive") else NULL,
  theta = function(x, h) thetaf(x, h = h),
  autoregressive = function(x, h)
    forecast(auto.arima(x, max.p = 8, max.q = 0, max.P = 0, max.Q = 0, max.order = 8,
                        seasonal = FALSE, stepwise = FALSE, approximation = FALSE), h = h)
)

lines <- character(0)
for (f in files) {
  header <- readLines(f, n = 1)
  fields <- strsplit(sub("^# ", "", header), " ")[[1]]
  kv <- setNames(sub("^[^=]*=", "", fields), sub("=.*$", "", fields))
  data <- read.csv(f, header = FALSE, comment.char = "#")
  m <- as.integer(kv["period"]); h <- as.integer(kv["horizon"])
  y <- data[[1]]
  x <- ts(y[seq_len(length(y) - h)], frequency = m)
  for (name in names(methods)) {
    start <- proc.time()[["elapsed"]]
    fc <- tryCatch(suppressWarnings(methods[[name]](x, h)), error = function(e) NULL)
    seconds <- proc.time()[["elapsed"]] - start
    values <- if (is.null(fc)) "NA" else paste(format(as.numeric(fc$mean), digits = 15),
                                               collapse = ";")
    lines <- c(lines, sprintf("%s,%s,%.6f,%s", kv["name"], name, seconds, values))
  }
}
writeLines(lines, args[2])
