#!/usr/bin/env node
// Puts SQL through a T-SQL grammar, as SQL Server's parser would see it:
//   node check.js [--script FILE]... [--statements DIR]...
// A script is split into its GO batches; DIR holds JSON arrays of the statements the test
// programs captured (one file per program), their ? placeholders turned into @p1, @p2 ...
// A batch or statement the grammar refuses, or whose BEGIN and END do not pair, is listed,
// and the exit code is 1.
'use strict';
const fs = require('fs');
const path = require('path');
const { ANTLRInputStream, CommonTokenStream } = require('antlr4ts');
const { PredictionMode } = require('antlr4ts/atn/PredictionMode');
// The T-SQL grammar alone: the package's front door loads its other dialects too.
const { TSqlLexer } = require('antlr4ts-sql/dist/src/grammar-output/tsql/TSqlLexer');
const { TSqlParser } = require('antlr4ts-sql/dist/src/grammar-output/tsql/TSqlParser');
const { CaseChangingStream } = require('antlr4ts-sql/dist/src/models/CaseChangingStream');

// The grammar's keywords are upper case; T-SQL's are not case sensitive.
function parse(sql, listener, mode) {
    const lexer = new TSqlLexer(new CaseChangingStream(new ANTLRInputStream(sql), true));
    lexer.removeErrorListeners();
    lexer.addErrorListener(listener);
    const tokens = new CommonTokenStream(lexer);
    const parser = new TSqlParser(tokens);
    parser.removeErrorListeners();
    parser.addErrorListener(listener);
    parser.interpreter.setPredictionMode(mode);
    parser.tsql_file();
    return tokens;
}

// The grammar's refusals of one text, with line and column; empty when it parses.
function refusals(sql) {
    const found = [];
    const listener = {
        syntaxError: (_r, _sym, line, col, msg) => {
            // The grammar lists every token it would have taken: the start of the list says enough.
            const short = msg.length > 160 ? msg.slice(0, 160) + ' ...' : msg;
            found.push(`${line}:${col} ${short}`);
        },
    };
    // SLL decides most texts at a fraction of the cost; a text it refuses is read again
    // with full LL, so only what the full grammar refuses counts.
    const tokens = parse(sql, listener, PredictionMode.SLL);
    if (found.length > 0) {
        found.length = 0;
        parse(sql, listener, PredictionMode.LL);
        if (found.length > 0)
            return found;
    }
    const pairing = unpaired(tokens);
    return pairing ? [pairing] : [];
}

// Where the text's BEGIN and END do not pair; null when they do.
function unpairedBlocks(sql) {
    const tokens = new CommonTokenStream(new TSqlLexer(new CaseChangingStream(new ANTLRInputStream(sql), true)));
    tokens.fill();
    return unpaired(tokens);
}

// BEGIN ... END blocks (and CASE ... END) pair up; BEGIN TRANSACTION opens none.
function unpaired(stream) {
    const tokens = stream.getTokens().filter((t) => t.channel === 0);
    const open = [];
    for (let i = 0; i < tokens.length; ++i) {
        const t = tokens[i];
        const next = tokens[i + 1] ? tokens[i + 1].type : -1;
        if (t.type === TSqlLexer.BEGIN && next !== TSqlLexer.TRAN && next !== TSqlLexer.TRANSACTION &&
            next !== TSqlLexer.DISTRIBUTED)
            open.push(t);
        else if (t.type === TSqlLexer.CASE)
            open.push(t);
        else if (t.type === TSqlLexer.END && !open.pop())
            return `${t.line}:${t.charPositionInLine} END without its BEGIN`;
    }
    if (open.length > 0) {
        const t = open[open.length - 1];
        return `${t.line}:${t.charPositionInLine} ${t.text.toUpperCase()} without its END ` +
            `(${open.length} of ${open.length + tokens.filter((x) => x.type === TSqlLexer.END).length} blocks left open)`;
    }
    return null;
}

// The statement with each placeholder outside strings, [names] and comments (? as the
// console writes it, :0 :1 ... as Qt hands it to SQLite) made a named parameter, as the
// driver sends it.
function withParameters(sql) {
    let out = '';
    let n = 0;
    for (let i = 0; i < sql.length; ++i) {
        const c = sql[i];
        let end = -1;
        if (c === "'") {
            end = i + 1;
            while (end < sql.length && !(sql[end] === "'" && sql[end + 1] !== "'")) end += sql[end] === "'" ? 2 : 1;
        } else if (c === '[') {
            end = sql.indexOf(']', i);
        } else if (c === '-' && sql[i + 1] === '-') {
            end = sql.indexOf('\n', i);
        } else if (c === '/' && sql[i + 1] === '*') {
            end = sql.indexOf('*/', i) + 1;
        }
        if (end !== -1) {
            if (end <= 0) end = sql.length - 1;
            out += sql.slice(i, end + 1);
            i = end;
        } else if (c === '?') {
            out += `@p${++n}`;
        } else if (c === ':' && /[0-9]/.test(sql[i + 1] || '') && sql[i - 1] !== ':') {
            let j = i + 1;
            while (/[0-9]/.test(sql[j] || '')) ++j;
            out += `@p${sql.slice(i + 1, j)}`;
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The script's batches, each with the line it starts on (GO alone on a line ends a batch).
function batches(script) {
    const lines = script.split(/\r?\n/);
    const out = [];
    let start = 0;
    for (let i = 0; i <= lines.length; ++i) {
        if (i === lines.length || /^\s*GO\s*(--.*)?$/i.test(lines[i])) {
            const text = lines.slice(start, i).join('\n');
            if (text.replace(/--.*$/gm, '').trim() !== '')
                out.push({ line: start + 1, text });
            start = i + 1;
        }
    }
    return out;
}

function main(argv) {
    const scripts = [];
    const dirs = [];
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--script') scripts.push(argv[++i]);
        else if (argv[i] === '--statements') dirs.push(argv[++i]);
        else throw new Error(`unknown argument ${argv[i]}`);
    }
    const refused = [];
    let batchCount = 0;
    for (const file of scripts) {
        for (const b of batches(fs.readFileSync(file, 'utf8'))) {
            ++batchCount;
            const r = refusals(b.text);
            if (r.length > 0)
                refused.push(`${path.basename(file)}, batch at line ${b.line}: ${r[0]}\n    ${b.text.trim().split('\n')[0]}`);
        }
    }
    const statements = new Set();
    for (const dir of dirs) {
        const files = fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => f.endsWith('.json')) : [];
        if (files.length === 0)
            refused.push(`${dir}: no captured statements (the test programs write them when they run)`);
        for (const f of files)
            for (const s of JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'))) statements.add(s);
    }
    for (const s of [...statements].sort()) {
        const r = refusals(withParameters(s));
        if (r.length > 0)
            refused.push(`statement: ${r[0]}\n    ${s.replace(/\s+/g, ' ').trim()}`);
    }
    for (const r of refused) console.log(r);
    console.log(`${batchCount} batches and ${statements.size} statements parsed as T-SQL; ${refused.length} refused`);
    return refused.length === 0 ? 0 : 1;
}

if (require.main === module) {
    try {
        process.exitCode = main(process.argv.slice(2));
    } catch (e) {
        console.error(e.message);
        process.exitCode = 2;
    }
}

module.exports = { refusals, unpairedBlocks, withParameters, batches };
