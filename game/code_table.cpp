// The game's code table, handed to the runner at start-up. Filled as the game's
// scripts, object events and room code are written.
