# Forecasts every series of the folder given as the first argument with R's forecast package,
# holding out the last `horizon` points, for every row of the comparison table given as the
# second argument (methods.txt), and writes one line per series and row to the file given as the
# third argument:
#   series,id,seconds,mean,lower80,upper80,lower95,upper95
# each of the last five being values separated by ';', or NA when the row does not apply to the
# series, the expression fails or gives no interval.
suppressMessages(library(forecast))
args <- commandArgs(trailingOnly = TRUE)
files <- sort(list.files(args[1], pattern = "\\.csv$", full.names = TRUE))

table_lines <- readLines(args[2])
table_lines <- table_lines[!grepl("^\\s*(#|$)", table_lines)]
rows <- lapply(table_lines, function(line) {
  # id | solver | flags | settings | expression (the rest of the line)
  cells <- regmatches(line, regexec("^([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|(.*)$", line))[[1]]
  if (length(cells) != 6) stop("bad row in the comparison table: ", line)
  list(id = trimws(cells[2]), seasonal = "seasonal" %in% strsplit(trimws(cells[4]), "\\s+")[[1]],
       expr = parse(text = trimws(cells[6])))
})

level <- c(80, 95)
joined <- function(v) paste(format(as.numeric(v), digits = 15), collapse = ";")
lines <- character(0)
for (f in files) {
  header <- readLines(f, n = 1)
  fields <- strsplit(sub("^# ", "", header), " ")[[1]]
  kv <- setNames(sub("^[^=]*=", "", fields), sub("=.*$", "", fields))
  data <- read.csv(f, header = FALSE, comment.char = "#")
  m <- as.integer(kv["period"]); h <- as.integer(kv["horizon"])
  y <- data[[1]]
  x <- ts(y[seq_len(length(y) - h)], frequency = m)
  for (row in rows) {
    fc <- NULL
    start <- proc.time()[["elapsed"]]
    if (!row$seasonal || (m >= 2 && m <= 24)) {
      env <- list2env(list(x = x, h = h, level = level), parent = globalenv())
      fc <- tryCatch(suppressWarnings(eval(row$expr[[1]], env)), error = function(e) NULL)
    }
    seconds <- proc.time()[["elapsed"]] - start
    cells <- rep("NA", 5)
    if (!is.null(fc)) {
      cells[1] <- joined(fc$mean)
      lo <- fc$lower; hi <- fc$upper
      if (!is.null(lo) && !is.null(hi) && NCOL(lo) == 2 && NCOL(hi) == 2) {
        cells[2:5] <- c(joined(lo[, 1]), joined(hi[, 1]), joined(lo[, 2]), joined(hi[, 2]))
      }
    }
    lines <- c(lines, sprintf("%s,%s,%.6f,%s", kv["name"], row$id, seconds,
                              paste(cells, collapse = ",")))
  }
}
writeLines(lines, args[3])
