// The grammar check itself: what it must refuse, and what it must let through.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { refusals, unpairedBlocks, withParameters, batches } = require('./check.js');

// A filtered unique key made only where it is missing, as the script makes each one.
const key = (end) => `IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_k' AND object_id = OBJECT_ID(N'[t]'))
BEGIN
    IF EXISTS (SELECT 1 FROM [t] WHERE [c] IS NOT NULL GROUP BY [c] HAVING COUNT(*) > 1)
    BEGIN
        PRINT N'UX_k not created';
        SELECT t.* FROM [t] t ORDER BY t.[c];
    END
    ELSE
        CREATE UNIQUE INDEX [UX_k] ON [t] ([c]) WHERE [c] IS NOT NULL;
${end}`;

test('texts SQL Server refuses are refused', () => {
    const cases = [
        ['a key block without its END', key('')],
        ['two key blocks run together, one END short', key('') + '\n' + key('END')],
        ['an END too many', key('END\nEND')],
        ['LIMIT', 'SELECT a FROM t ORDER BY a LIMIT 1'],
        ['a ? left as it is', 'SELECT a FROM t WHERE b = ?'],
        ['INSERT OR REPLACE', 'INSERT OR REPLACE INTO t (a) VALUES (@p1)'],
        ['a double-quoted string where a value goes', 'SELECT a FROM t WHERE b = "x" AND'],
    ];
    for (const [what, sql] of cases)
        assert.notDeepStrictEqual(refusals(sql), [], what);
});

test('what the script and the console send passes', () => {
    const cases = [
        key('END'),
        `CREATE TABLE [表] ([ID] int IDENTITY(1,1) NOT NULL PRIMARY KEY, [名称] nvarchar(50) NULL, [日期] datetime NULL);
CREATE INDEX [IX_表_名称] ON [表] ([名称]) INCLUDE ([日期]);`,
        `SET QUOTED_IDENTIFIER ON;
SET NUMERIC_ROUNDABORT OFF;`,
        `IF COL_LENGTH(N'表', N'名称') < 100
BEGIN
    BEGIN TRANSACTION;
    DECLARE @plain bit = 0;
    IF EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_表_名称') BEGIN SET @plain = 1; DROP INDEX [IX_表_名称] ON [表]; END
    ALTER TABLE [表] ALTER COLUMN [名称] nvarchar(50) NULL;
    IF @plain = 1 CREATE INDEX [IX_表_名称] ON [表] ([名称]);
    COMMIT TRANSACTION;
END`,
        'DECLARE @t TABLE ([id] int); INSERT INTO [Group] (GroupID) OUTPUT INSERTED.[UniqueID] INTO @t VALUES (@p1); SELECT [id] FROM @t',
        'SELECT 序号 FROM 签报流程设置 WITH (UPDLOCK, HOLDLOCK) WHERE 流程代号 = @p1',
        'UPDATE t SET 顺序 = r.n FROM (SELECT ID AS id, ROW_NUMBER() OVER (ORDER BY 顺序, ID) AS n FROM t WHERE a = @p1) r WHERE t.ID = r.id',
        "SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END FROM t ORDER BY len(a), a",
    ];
    for (const sql of cases)
        assert.deepStrictEqual(refusals(sql), [], sql);
});

test('BEGIN and END pair up', () => {
    const cases = [
        [key(''), true],
        [key('END\nEND'), true],
        ['IF 1=1 BEGIN SELECT 1', true],
        [key('END'), false],
        ['BEGIN TRANSACTION; UPDATE t SET a = 1; COMMIT TRANSACTION;', false],
        ['BEGIN TRAN; SELECT CASE WHEN a = 1 THEN 2 END FROM t; COMMIT', false],
        ['BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH', false],
    ];
    for (const [sql, bad] of cases)
        assert.strictEqual(unpairedBlocks(sql) !== null, bad, sql);
});

test('placeholders become parameters outside strings, names and comments', () => {
    assert.strictEqual(withParameters("select ? , '?''?', [a?] from t where b = ? -- ?\n and c = ?"),
        "select @p1 , '?''?', [a?] from t where b = @p2 -- ?\n and c = @p3");
    assert.strictEqual(withParameters("update t set a=:0, b=':1' where c =:11"), "update t set a=@p0, b=':1' where c =@p11");
});

test('a script splits at GO lines only', () => {
    const parts = batches('SET A ON;\nGO\n-- only a comment\ngo  \nSELECT 1 AS GO_on;\nSELECT 2\n');
    assert.deepStrictEqual(parts.map((b) => b.line), [1, 5]);
});
