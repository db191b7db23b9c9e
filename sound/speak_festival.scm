;; festival --script speak_festival.scm VOICE RATE FILE...
;; Speaks each FILE.txt into the wave file FILE at RATE Hz with festival's
;; voice VOICE: byte for byte what text2wave -eval "(voice_VOICE)" -F RATE
;; says for it, with the voice loaded once rather than once a file: loading
;; the voice is most of what text2wave spends on a sentence.

(load (path-append datadir "init.scm"))

(defvar batch_fp nil)
(defvar batch_samples 0)
(defvar batch_utt nil)
(defvar batch_rate nil)

;; As text2wave: each utterance of the text is resampled and appended; the
;; header gets the sample count once the whole text is spoken.
(define (batch_save_wave utt)
  (utt.wave.resample utt batch_rate)
  (if (eq? batch_samples 0)
      (wave.save.header batch_fp (utt.wave utt) 'riff nil (list (list "numsamples" 0))))
  (set! batch_samples (+ batch_samples (get_param 'num_samples (wave.info (utt.wave utt)) 0)))
  (wave.save.data.fp (utt.wave utt) batch_fp 'riff nil)
  (set! batch_utt utt))

(set! tts_hooks (list utt.synth batch_save_wave))
(eval (list (intern (string-append "voice_" (car argv)))))
(set! batch_rate (parse-number (car (cdr argv))))
(mapcar
 (lambda (out)
   (set! batch_samples 0)
   (set! batch_fp (fopen out "wb"))
   (tts_file (string-append out ".txt") nil)
   (fseek batch_fp 0 0)
   (wave.save.header batch_fp (utt.wave batch_utt) 'riff nil (list (list "numsamples" batch_samples)))
   (fclose batch_fp))
 (cdr (cdr argv)))
