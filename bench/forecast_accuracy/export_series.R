# Writes the benchmark series, one file each, into the folder given as the first argument:
#   "# name=<name> period=<m> horizon=<h>" then one line per time point, comma-separated, the
#   series to forecast first and any further input series after it.
# The series are public data shipped with R's datasets and forecast packages; further arguments
# name price files (Date,Open,High,Low,Close,Volume) whose Close is forecast with the other
# columns as inputs.
suppressMessages(library(forecast))
args <- commandArgs(trailingOnly = TRUE)
out <- args[1]
dir.create(out, showWarnings = FALSE, recursive = TRUE)

write_series <- function(name, m, h, ...) {
  cols <- list(...)
  lines <- do.call(paste, c(lapply(cols, function(x) format(as.numeric(x), digits = 15)), sep = ","))
  writeLines(c(sprintf("# name=%s period=%d horizon=%d", name, m, h), lines),
             file.path(out, paste0(name, ".csv")))
}

monthly <- list(AirPassengers = AirPassengers, nottem = nottem, co2 = co2,
                USAccDeaths = USAccDeaths, ldeaths = ldeaths, mdeaths = mdeaths,
                fdeaths = fdeaths, UKDriverDeaths = UKDriverDeaths,
                Seatbelts_drivers = Seatbelts[, "drivers"], sunspot.month = sunspot.month,
                wineind = wineind, gas = gas)
for (n in names(monthly)) write_series(n, 12, 18, monthly[[n]])
quarterly <- list(UKgas = UKgas, JohnsonJohnson = JohnsonJohnson, austres = austres,
                  qgas = log(UKgas), woolyrnq = woolyrnq)
for (n in names(quarterly)) write_series(n, 4, 8, quarterly[[n]])
yearly <- list(Nile = Nile, LakeHuron = LakeHuron, lynx = lynx, airmiles = airmiles,
               nhtemp = nhtemp, sunspot.year = sunspot.year, discoveries = discoveries,
               treering = treering, uspop = uspop)
for (n in names(yearly)) write_series(n, 1, 6, yearly[[n]])
other <- list(WWWusage = WWWusage, BJsales = BJsales, lh = lh)
for (n in names(other)) write_series(n, 1, 10, other[[n]])
eu <- EuStockMarkets
write_series("EuStockMarkets_DAX", 1, 20, eu[, "DAX"], eu[, "SMI"], eu[, "CAC"], eu[, "FTSE"])

for (path in args[-1]) {
  p <- read.csv(path)
  name <- sub("\\.csv$", "", basename(path))
  write_series(paste0(name, "_Close"), 1, 20, p$Close, p$Open, p$High, p$Low, p$Volume)
}
